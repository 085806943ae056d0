// Runs the glTF validator over each file named on the command line and prints what it reports.
// Exit status 1 when any file has an error (or cannot be read), 0 otherwise; warnings, infos and
// hints are printed but pass.
//   node validateGltf.js NODE_MODULES_DIR FILE...
'use strict';
const fs = require('fs');
const path = require('path');

const validator = require(path.join(process.argv[2], 'gltf-validator'));
const files = process.argv.slice(3);

async function validate(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    // The .bin beside a .gltf, read as the viewer would read it.
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(path.dirname(file), decodeURIComponent(uri)), (error, data) =>
          error ? reject(error.toString()) : resolve(new Uint8Array(data)));
      }),
  });
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} infos, ${issues.numHints} hints`);
  for (const m of issues.messages) {
    const severity = ['error', 'warning', 'info', 'hint'][m.severity] || m.severity;
    console.log(`  ${severity} ${m.code} at ${m.pointer || '-'}: ${m.message}`);
  }
  return issues.numErrors === 0;
}

(async () => {
  if (files.length === 0) {
    console.log('no files to validate');
    process.exit(1);
  }
  let ok = true;
  for (const file of files) {
    try {
      ok = (await validate(file)) && ok;
    } catch (error) {
      console.log(`${file}: cannot be validated: ${error}`);
      ok = false;
    }
  }
  process.exit(ok ? 0 : 1);
})();
