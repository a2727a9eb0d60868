// The library as a caller binds it: loaded by name from the plug-in folder,
// every export found by its plain name, and the exports that need no port.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Cipher.h"

namespace {

TEST(CipherExports, LoadByNameAndBindEveryExport) {
    const char* dir = std::getenv("TB_PLUGIN_DIR");
    if (dir == nullptr) dir = CIPHER_TEST_LIB_DIR;
    const std::string path = std::string(dir) + "/libCipher.so";
    // RTLD_NOW resolves every function reference during the load, so a missing dependency fails
    // here with a dlerror text and not at some later first call.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(h, nullptr) << dlerror();
    for (const char* name : {"vbOpenIrCom", "OpenIrCom", "vbReadIrCom", "ReadIrCom", "WriteIrCom", "CloseIrCom", "CopyMem",
                             "ShowErrorMessage", "PurgeIrCom", "CipherSetMessageSink"}) {
        EXPECT_NE(dlsym(h, name), nullptr) << name;
    }
    // Internal symbols stay hidden.
    EXPECT_EQ(dlsym(h, "_ZN6cipher4Link4openEii"), nullptr);
}

TEST(CipherExports, CopyMemCopiesForwardsByteByByte) {
    struct Case {
        const char* name;
        int dstOffset;
        int srcOffset;
        std::int32_t count;
        const char* expect;
    };
    // The overlap rows tell a plain forward byte loop from memmove. With dst = src + 1 and 5
    // bytes, each step reads the 'a' just written, giving six 'a's; memmove would give
    // "aabcdeghijkl".
    const Case cases[] = {
        {"disjoint", 8, 0, 4, "abcdefghabcd"},
        {"count 0", 8, 0, 0, "abcdefghijkl"},
        {"negative count", 8, 0, -3, "abcdefghijkl"},
        {"overlap with dst = src + 1 repeats the first byte", 1, 0, 5, "aaaaaaghijkl"},
        {"overlap with dst < src moves down", 0, 2, 4, "cdefefghijkl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buf[13] = "abcdefghijkl";
        CopyMem(buf + c.dstOffset, buf + c.srcOffset, c.count);
        EXPECT_STREQ(buf, c.expect);
    }
    // A null on either side must copy nothing. The first call has no result to check and passes by
    // returning; the second must leave 'z' in place.
    CopyMem(nullptr, "x", 1);
    char one = 'z';
    CopyMem(&one, nullptr, 1);
    EXPECT_EQ(one, 'z');
}

// With no port open, closing twice is harmless, reads give -1, writes and purges give 0, and a
// failed read leaves the caller's buffer as it was.
TEST(CipherExports, PortlessCallsFailCleanly) {
    CloseIrCom();
    CloseIrCom();
    char buf[256];
    std::memset(buf, ' ', sizeof buf);
    EXPECT_EQ(vbReadIrCom(nullptr), -1);
    EXPECT_EQ(WriteIrCom("x", 1), 0);
    EXPECT_EQ(PurgeIrCom(), 0);
    EXPECT_EQ(vbReadIrCom(buf), -1);
    EXPECT_EQ(buf[0], ' ');
    // Zero, a value above 1 and a negative one are all accepted with result 1. The last call
    // passes 1, so the process does not go on with the setting of -2.
    EXPECT_EQ(ShowErrorMessage(0), 1);
    EXPECT_EQ(ShowErrorMessage(5), 1);
    EXPECT_EQ(ShowErrorMessage(-2), 1);
    EXPECT_EQ(ShowErrorMessage(1), 1);
}

}  // namespace
