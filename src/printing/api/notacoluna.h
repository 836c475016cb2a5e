#pragma once
// An item column of the simple notes: its title (Lb...) over its value
// (Qr...), the field of the item rows it prints, its place and width.
#include "platform/report/bandedreport.h"
#include <QString>
#include <vector>

namespace printing {

struct NotaColuna {
    QString name;
    QString caption;
    QString field;
    double left = 0;
    double width = 0;
    bool visible = true;
    report::Format format = report::Format::Text;
    report::Align align = report::Align::Left;
};

// The column of that name in a note's design; a throwaway one when the
// design has none.
NotaColuna& colunaDe(std::vector<NotaColuna>& colunas, const QString& name);

} // namespace printing
