#include "core/settings_location.h"

#include "core/program_path.h"

namespace orvik {

SettingsLocation LocateSettings(std::string_view programPath, bool programFolderWritable,
                                std::string_view configFolder) {
    const std::string beside = SettingsFileName(programPath);
    if (programFolderWritable || !configFolder.starts_with('/')) return {beside, {beside}};

    std::string own(configFolder);
    if (!own.ends_with('/')) own += '/';
    own += "orvik/";
    own += std::string_view(beside).substr(ProgramDirectory(programPath).size());
    // The user's own file first: once saved, it wins over the shipped one.
    return {own, {own, beside}};
}

}  // namespace orvik
