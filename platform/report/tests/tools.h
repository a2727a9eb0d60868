// Runs the peer tools (poppler, zbar) that check rendered output.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Runs `program` with `args`; returns its standard output, or "" with
// `ok` false when it could not run or failed.
inline QString run_tool(const QString& program, const QStringList& args, bool* ok = nullptr) {
    QProcess p;
    p.start(program, args);
    const bool started = p.waitForStarted(10000);
    const bool finished = started && p.waitForFinished(60000);
    const bool good = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok) *ok = good;
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdf_text(const QString& pdf) { return run_tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// Decodes every barcode in an image (or the PNG pages of a PDF rasterised
// at 300 dpi) with zbarimg; one decoded text per line.
inline QStringList decode_barcodes(const QString& png) {
    const QString out = run_tool(QStringLiteral("zbarimg"), {QStringLiteral("--nodbus"), QStringLiteral("--raw"), QStringLiteral("-q"), png});
    return out.split(u'\n', Qt::SkipEmptyParts);
}
