#include "core/settings_location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace orvik;

TEST(LocateSettings, BesideTheProgramWhileItsFolderIsWritableElseInTheUsersFolderFirst) {
    struct Case {
        const char* program;
        bool writable;
        const char* config;
        std::string write;
        std::vector<std::string> read;
    };
    for (const Case& c : {
             // The user's own install: the configuration folder plays no part.
             Case{"/home/u/.local/opt/orvik/orvik",
                  true,
                  "/home/u/.config",
                  "/home/u/.local/opt/orvik/orini",
                  {"/home/u/.local/opt/orvik/orini"}},
             // A system-wide install: the user's file, then the shipped one.
             Case{"/usr/lib/orvik/orvik",
                  false,
                  "/home/u/.config",
                  "/home/u/.config/orvik/orini",
                  {"/home/u/.config/orvik/orini", "/usr/lib/orvik/orini"}},
             Case{"/usr/lib/orvik/orvik",
                  false,
                  "/xdg/conf/",
                  "/xdg/conf/orvik/orini",
                  {"/xdg/conf/orvik/orini", "/usr/lib/orvik/orini"}},
             Case{"/usr/lib/orvik/orvik", false, "/", "/orvik/orini", {"/orvik/orini", "/usr/lib/orvik/orini"}},
             // The file keeps the name the program's name gives it.
             Case{"/opt/x/sample.exe",
                  false,
                  "/home/jürgen/.config",
                  "/home/jürgen/.config/orvik/sample.ini",
                  {"/home/jürgen/.config/orvik/sample.ini", "/opt/x/sample.ini"}},
             Case{"/opt/höhe/Töne.exe", false, "/c", "/c/orvik/Töne.ini", {"/c/orvik/Töne.ini", "/opt/höhe/Töne.ini"}},
             Case{"sample.exe", false, "/c", "/c/orvik/sample.ini", {"/c/orvik/sample.ini", "sample.ini"}},
             // No absolute configuration folder: beside the program, as ever.
             Case{"/usr/lib/orvik/orvik", false, "", "/usr/lib/orvik/orini", {"/usr/lib/orvik/orini"}},
             Case{"/usr/lib/orvik/orvik", false, ".config", "/usr/lib/orvik/orini", {"/usr/lib/orvik/orini"}},
         }) {
        const SettingsLocation location = LocateSettings(c.program, c.writable, c.config);
        EXPECT_EQ(location.write, c.write) << c.program << " " << c.config;
        EXPECT_EQ(location.read, c.read) << c.program << " " << c.config;
    }
}
