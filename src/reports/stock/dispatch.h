#pragma once
// The stock tab's table of titles: which report routine runs for the
// selected title and the checked model.
#include <QList>
#include <QString>
#include <QStringList>

namespace reports::internal {

enum class Model { Any, Sintetico, Analitico, SuperSintetico };

struct TitleRoute {
    QStringList titles;   // the titles the row answers
    Model model;          // the model radio button it needs checked
    QString routine;      // the routine's given name
    QString argument;     // what the routine is called with, if anything
};

const QList<TitleRoute>& stockRoutes();

// The checked model radio buttons.
struct ModelChecks {
    bool sintetico = false;
    bool analitico = false;
    bool superSintetico = false;
};

// The rows that run, in table order, for a title and the checked models.
QList<TitleRoute> routesFor(const QString& title, const ModelChecks& checks);

// The 51 titles of the list.
QStringList stockTitles();

} // namespace reports::internal
