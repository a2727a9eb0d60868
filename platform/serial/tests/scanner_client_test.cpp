// The scanner of `cradlesim --scanner` as a client that shares nothing with
// the program sees it: a pyserial script on the pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

TEST(ScannerClient, AnIndependentPyserialClientGetsTheScannersAnswers) {
    const std::string command =
        std::string("/usr/bin/python3 ") + SCANNER_CLIENT_SCRIPT + " " + CRADLESIM_PROGRAM + " 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[1024];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = ::pclose(p);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
}
