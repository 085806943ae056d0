# Writes a manual page with the build's version in its footer (the .TH line's source field), so
# that the pages carry the version without a copy of it in their sources.
#   cmake -DIN=page.1 -DOUT=page.1 -DVERSION=x.y.z -P versionedPage.cmake
file(READ ${IN} text)
string(REGEX MATCH "\n\\.TH [^ \n]+ [^ \n]+ \"[^\"\n]*\" \"[^\"\n]*\"" th "\n${text}")
if(NOT th)
  message(FATAL_ERROR "${IN}: no .TH line with a date and a source field")
endif()
string(REGEX REPLACE "^(\n\\.TH [^ \n]+ [^ \n]+ \"[^\"\n]*\" )\"[^\"\n]*\"" "\\1\"Korvel ${VERSION}\""
       versioned "${th}")
string(REPLACE "${th}" "${versioned}" text "\n${text}")
string(SUBSTRING "${text}" 1 -1 text)
file(WRITE ${OUT} "${text}")
