// The real shell's probe for a PDF viewer, against stand-in desktops.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "forms/Shell.h"
#include "forms/testing/TempHome.h"

TEST(QtShell, PdfHandlerProbeAsksTheDesktopsMimeDatabase) {
    QTemporaryDir dir;
    // A stand-in xdg-mime on PATH answers as a desktop with or without a PDF viewer.
    QString bin = dir.path() + "/bin";
    QDir().mkpath(bin);
    QByteArray saved_path = qgetenv("PATH");
    auto tool = [&](const QByteArray& script) {
        forms::testing::writeAll(bin + "/xdg-mime", "#!/bin/sh\n" + script);
        QFile::setPermissions(bin + "/xdg-mime", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    qputenv("PATH", bin.toLocal8Bit());
    forms::QtShell real;
    tool("[ \"$1 $2 $3\" = \"query default application/pdf\" ] && echo viewer.desktop\n");
    EXPECT_TRUE(real.hasPdfHandler());
    tool("echo\n");
    EXPECT_FALSE(real.hasPdfHandler());   // an empty answer: nothing registered
    tool("echo viewer.desktop; exit 3\n");
    EXPECT_FALSE(real.hasPdfHandler());   // the tool failed
    QFile::remove(bin + "/xdg-mime");
    EXPECT_FALSE(real.hasPdfHandler());   // no tool at all
    qputenv("PATH", saved_path);
}
