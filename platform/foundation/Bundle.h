#pragma once
// The application bundle: the installed resources/ folder. Resources are found by name
// wherever they sit below the bundle root (the folders only keep the repo tidy), like the
// flattened bundle of a phone app. The location comes from VELMORAS_BUNDLE, or a folder named
// "bundle" beside the program, or the build's own bundle folder.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Any.h"

class Bundle {
public:
    static Bundle& main();
    // Points the main bundle at another folder (tests, the driver's --bundle).
    static void setMainBundlePath(const std::string& path);

    explicit Bundle(std::string rootPath);
    const std::string& bundlePath() const { return root_; }

    // The full path of "<name>.<type>" (or of "name" when type is empty), or none.
    std::optional<std::string> path(const std::string& forResource,
                                    const std::string& ofType) const;
    // The Info resource ("Info.json" in the bundle) as a map, or none when it is missing or
    // not a JSON object (which the console is told, with the place of the fault). Read once.
    const std::optional<AnyMap>& infoDictionary() const;
    std::optional<std::string> bundleIdentifier() const;
    // The product's name as people see it (the Info's CFBundleName: the window's title, the
    // crash reports) and the program's own, that its messages begin with (CFBundleExecutable).
    // Without them in the Info, the product's name is the program's and the program's the
    // name of its file.
    std::string productName() const;
    std::string programName() const;

private:
    void index() const;
    std::string root_;
    std::optional<std::string> infoText(const char* key) const;
    mutable bool indexed_ = false;
    mutable bool infoRead_ = false;
    mutable std::optional<AnyMap> info_;
    mutable std::map<std::string, std::string> files_;  // file name -> full path
};
