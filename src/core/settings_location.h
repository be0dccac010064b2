#pragma once
// Where the settings file is read and written. Beside the program while its
// folder is the user's to write; otherwise (a system-wide install, a
// read-only mount) in the user's own configuration folder, with the file
// beside the program still read, as the defaults an administrator shipped.
// Texts are UTF-8.
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

struct SettingsLocation {
    // Where a save writes the file.
    std::string write;
    // Where a start looks for it, in order: the first readable one is loaded.
    std::vector<std::string> read;
};

// `configFolder` is the user's configuration folder ($XDG_CONFIG_HOME or
// ~/.config; the platform layer decides which). There the file keeps the name
// SettingsFileName gives it, inside a folder "orvik". A configuration folder
// that is not an absolute path (empty without a home) is no place for it: the
// file then stays beside the program, and a save that cannot be written there
// fails as it always did.
SettingsLocation LocateSettings(std::string_view programPath, bool programFolderWritable,
                                std::string_view configFolder);

}  // namespace orvik
