/*
 * Dialogs::instance returns the installed implementation, by default a silent one that answers
 * every request as cancelled: no text, no file, no quality, choice 0.
 */
#include "dialogs.h"

namespace {

class SilentDialogs : public Dialogs {
  public:
    void alert(const std::string&) override {}
    std::optional<std::string> input(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    int choice(const std::string&, const char*, const char*, const char*) override { return 0; }
    std::optional<FileChoice> chooseFile(ChooserType, const std::string&,
                                         const std::string&) override {
        return std::nullopt;
    }
    std::optional<int> askJpegQuality() override { return std::nullopt; }
};

SilentDialogs silentDialogs;
Dialogs* installed = &silentDialogs;

}  // namespace

Dialogs& Dialogs::instance() {
    return *installed;
}

void Dialogs::install(Dialogs* dialogs) {
    // Installing null brings back the silent dialogs, so instance always has an object to return.
    installed = dialogs ? dialogs : &silentDialogs;
}
