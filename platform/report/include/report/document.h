// A prepared report or label job: every query has run and every value is
// formatted before the first page is painted, so a job never stops halfway.
#pragma once

#include "report/report_data.h"
#include "report/run_monitor.h"
#include "report/template.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

namespace report {

struct Outcome {
    enum class Kind { Ok, Cancelled, Failed };
    Kind kind = Kind::Ok;
    QString text;          // Failed: what went wrong
    QStringList warnings;  // Ok: to be logged once after the run

    static Outcome ok(QStringList w = {}) { return {Kind::Ok, {}, std::move(w)}; }
    static Outcome cancelled() { return {Kind::Cancelled, {}, {}}; }
    static Outcome failed(QString t) { return {Kind::Failed, std::move(t), {}}; }
    bool is_ok() const { return kind == Kind::Ok; }
};

class Layout;  // report or label pages for one device

class Document {
public:
    // Runs the template's queries against `db_path` and formats every cell.
    // Throws Error (bad query, unknown placeholder, value that does not fit
    // its format, missing database) or Cancelled.
    static std::unique_ptr<Document> prepare(const Template& t, const QString& db_path, Run_Monitor* monitor = nullptr);
    ~Document();

    const Template& templ() const { return template_; }
    QString title() const;
    int row_count() const;

    // Sets the page layout that `device` needs (paper, orientation, margins;
    // labels full page without margins). Returns false when the device
    // refuses it even with its minimum margins.
    bool set_up_page(QPagedPaintDevice& device, QPrinter* printer) const;

    // Paints every page onto `device` (already set up). Between pages the
    // monitor yields; a cancel stops it (Cancelled; a QPrinter is aborted).
    // A label job without rows paints nothing. Warnings in the outcome.
    Outcome paint(QPagedPaintDevice& device, QPrinter* printer, Run_Monitor* monitor = nullptr);

    // Sets up and paints in one go: the print and PDF path.
    Outcome print(QPagedPaintDevice& device, QPrinter* printer, Run_Monitor* monitor = nullptr);

    // Pages of the last pass (or of a pass at `dpi` when none ran yet).
    int page_count(double dpi = 600);
    // Renders one page (0-based) into an image at `dpi`, white background.
    QImage render_page(int page, double dpi);

    // The warning of the last pass, if any (labels printed without barcode).
    QStringList warnings() const;

    struct Data;

private:
    Document(const Template& t);
    Template template_;
    std::unique_ptr<Data> data_;
    std::unique_ptr<Layout> layout_;
    QStringList warnings_;
    int last_page_count_ = -1;
};

// Loads `template_path`, prepares it on `db_path` and writes a PDF at 600 dpi
// to `pdf_path` (through a temporary file renamed into place).
Outcome render_pdf(const QString& template_path, const QString& db_path, const QString& pdf_path,
                   Run_Monitor* monitor = nullptr);

}  // namespace report
