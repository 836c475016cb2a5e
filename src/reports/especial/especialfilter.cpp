#include "reports/especial/especialfilter.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"

using namespace Qt::StringLiterals;

namespace reports::internal {

bool especialDateGiven(const QString& text)
{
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
    const std::pair<bool, char> kinds[] = {{in.venda, '1'},          {in.saidaInterna, '5'},
                                           {in.pedido, '6'},         {in.entradaInterna, '4'},
                                           {in.devolucaoFornecedor, '8'}, {in.compra, '2'}};
    for (const auto& [on, digit] : kinds)
        if (on)
            f += (f.isEmpty() ? u"(tipo='"_s : u"or(tipo='"_s) + QLatin1Char(digit) + u"')"_s;
    if (!f.isEmpty())
        f = u"("_s + f + u")"_s;

    if (in.sintegraCompanies) {
        bool first = true;
        for (const QString& company : in.checkedCompanies) {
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
