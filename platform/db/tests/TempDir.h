/*
 * Creates a uniquely named directory under the system's temporary folder and builds paths inside
 * it. Declare it before objects that hold files there, so that it is destroyed after them.
 */
#pragma once
// A fresh folder per test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class TempDir {
public:
    TempDir() {
        std::string base = std::filesystem::temp_directory_path().string() + "/tb_db_XXXXXX";
        if (!mkdtemp(base.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = base;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
