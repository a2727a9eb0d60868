// A prompts service for benchmark programs: every box gets its default
// button (its text goes to stderr, since a benchmark should show none),
// every other prompt is cancelled, so nothing blocks.
#pragma once

#include <cstdio>

#include "forms/Prompts.h"

class Quiet_Prompts final : public forms::Prompts {
public:
    forms::Answer message(const QString& text, const QString&, forms::Buttons, forms::Answer d, forms::Icon) override {
        std::fprintf(stderr, "box: %s\n", text.toUtf8().constData());
        return d;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, forms::ReplaceQuestion) override {
        return std::nullopt;
    }
    int runModal(QDialog&) override { return 0; }
};
