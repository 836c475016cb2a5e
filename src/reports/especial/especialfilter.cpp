/*
 * Turns the choices made on the tab into the SQL condition text for the document queries. Movement
 * kinds, companies and period are appended in that order, and each step checks whether the text is
 * still empty to know if it needs a leading "and". The tab shares the date test, so that it skips
 * the check of the same blank dates that are left out here.
 */
#include "reports/especial/especialfilter.h"
#include "data/documentkinds.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <vector>

using namespace Qt::StringLiterals;

namespace reports::internal {

bool especialDateGiven(const QString& text)
{
    // The empty test must come first, since at(0) needs at least one character.
    if (text.isEmpty() || text.at(0).isSpace())
        return false;
    for (QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

QString buildEspecialFilter(const EspecialFilterInput& in)
{
    QString f;
    using K = data::MovementKind;
    const std::pair<bool, K> kinds[] = {{in.venda, K::Venda},
                                        {in.saidaInterna, K::SaidaInterno},
                                        {in.pedido, K::Pedido},
                                        {in.entradaInterna, K::EntradaInterno},
                                        {in.devolucaoFornecedor, K::DevolucaoFornecedor},
                                        {in.compra, K::Compra}};
    std::vector<K> chosen;
    for (const auto& [on, kind] : kinds)
        if (on)
            chosen.push_back(kind);
    if (!chosen.empty())
        f = u"("_s + data::kindIn(std::span<const K>(chosen)) + u")"_s;

    if (in.sintegraCompanies) {
        bool first = true;
        for (const QString& company : in.checkedCompanies) {
            // With A and B ticked the loop gives (Empresa=A or Empresa=B), each name quoted. The
            // parentheses keep the "or" from escaping the kinds before it and the period after it.
            if (first)
                f += (f.isEmpty() ? u"(Empresa="_s : u" and (Empresa="_s) + db::quote(company);
            else
                f += u" or Empresa="_s + db::quote(company);
            first = false;
        }
        if (!first)
            f += u")"_s;
    } else if (in.companyVisible && !in.company.isEmpty()) {
        f += (f.isEmpty() ? QString() : u" and "_s) + u" Empresa="_s + db::quote(in.company);
    }

    if (in.periodVisible) {
        if (especialDateGiven(in.start))
            f += (f.isEmpty() ? QString() : u" and "_s) + u" Data>="_s + shell::FormatSqlDate(in.start);
        if (especialDateGiven(in.end))
            f += (f.isEmpty() ? QString() : u" and "_s) + u" Data<="_s + shell::FormatSqlDate(in.end);
    }
    return f.isEmpty() ? f : u" where "_s + f;
}

} // namespace reports::internal
