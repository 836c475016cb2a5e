#pragma once
// The layout of the configuration screen's pages: a form on a page, or on
// an inner tab of it (the page's tab widget made on its first tab), or in a
// titled box.
#include <QString>

class QFormLayout;
class QWidget;

namespace admin::internal {

// A form whose long rows put the field under its caption, so that no page
// is wider than the screen.
QFormLayout* NewPageForm(QWidget* parent = nullptr);
QFormLayout* PageForm(QWidget* page);
QWidget* PageTab(QWidget* page, const QString& title);
// A form in a titled box on a page (or inner tab).
QFormLayout* PageBox(QWidget* page, const QString& title);

// The captions' two text colours.
inline const QString kTealText = QStringLiteral("color: #008080;");
inline const QString kNavyText = QStringLiteral("color: #000080;");

} // namespace admin::internal
