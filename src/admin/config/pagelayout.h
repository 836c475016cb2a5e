#pragma once
// The layout of the configuration screen's pages: a form on a page, or on
// an inner tab of it (the page's tab widget made on its first tab).
#include <QString>

class QFormLayout;
class QWidget;

namespace admin::internal {

QFormLayout* PageForm(QWidget* page);
QWidget* PageTab(QWidget* page, const QString& title);

} // namespace admin::internal
