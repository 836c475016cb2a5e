#include "stock/movement/screen/rawtext.h"
#include "shell/routines/rawlines.h"

namespace stock::internal::rawtext {

QString blanks(int count) { return shell::rawtext::blanks(count); }
QString dashes(int count) { return shell::rawtext::rule(count); }
QString plain(const QString& text) { return shell::rawtext::plain(text); }
QString left(const QString& text, int width) { return shell::rawtext::left(text, width); }
QString right(const QString& text, int width) { return shell::rawtext::right(text, width); }
QString centred(const QString& text, int width) { return shell::rawtext::centred(text, width); }
QString amount(double value) { return shell::rawtext::amount(value); }
bool printLines(shell::HubContext& hub, const QString& title, const QStringList& lines)
{
    return shell::rawtext::printLines(hub, title, lines);
}

} // namespace stock::internal::rawtext
