#pragma once
// While one of these lives, the module cannot be found (it is looked for in an empty folder
// only), so the code under test takes its fallback; afterwards the module loads again as usual.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/LoadableModule.h"

class WithoutModule {
public:
    explicit WithoutModule(LoadableModule& module) : module_(module) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("velmoras-no-modules-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        LoadableModule::setSearchDirectoriesForTesting({folder_.string()});
        module_.forgetForTesting();
    }
    ~WithoutModule() {
        LoadableModule::setSearchDirectoriesForTesting({});
        module_.forgetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    WithoutModule(const WithoutModule&) = delete;
    WithoutModule& operator=(const WithoutModule&) = delete;

private:
    LoadableModule& module_;
    std::filesystem::path folder_;
};
