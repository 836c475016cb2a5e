// The raw materials of a sale's kit products leave stock: one internal-exit
// document (kind "5", number "SI") per sale line whose product has raw
// materials, with one line per raw material found in stock.
#include "stock/api/stockrules.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowqueries.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <algorithm>

namespace stock {

namespace {

const QString kExitSupplier = QStringLiteral("SAIDA MATERIA PRIMA");
const QString kExitStaff = QStringLiteral("ZIVARA");

QString insertValues(const QStringList& items) { return QStringLiteral(" values (") + items.join(QLatin1Char(',')) + QLatin1Char(')'); }

} // namespace

QStringList StockRules::NumerosMateriaPrima(const QList<std::pair<QString, QString>>& lines) const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    QStringList numbers;
    if (lines.isEmpty() || hub.sql().IsNetworkTableEmpty(QStringLiteral("kitprima"), QStringLiteral("recno"), QString()))
        return numbers;
    for (const auto& [company, code] : lines)
        if (data::anyNetworkRow(hub, QStringLiteral("select recno from kitprima where empresa=") + db::quote(company)
                            + QStringLiteral(" and CodigoProduto=") + db::quote(code) + QStringLiteral(" limit 1")))
            numbers << dm.GeraNumero(company, data::kind::InternalExit, QStringLiteral("Venda"));
    return numbers;
}

bool StockRules::BaixaMateriaPrima(const QString& numero, const QString& empresa, const QString& data, bool tillSale,
                                   QStringList* drawn) const
{
    shell::HubContext& hub = hub_;
    data::TGenericoDb& dm = data::moduleOf(hub);
    dm.lastWriteError.clear();
    if (hub.sql().IsNetworkTableEmpty(QStringLiteral("kitprima"), QStringLiteral("recno"), QString()))
        return true;
    db::Query lines(&hub.ZivaraRede);
    if (!hub.sql().OpenQueryRetrying(lines, hub.ZivaraRede,
                                     QStringLiteral("select recno,empresa,codigo,descricao,qtde from vendadet where numero=")
                                         + db::quote(numero) + QStringLiteral(" and empresa=") + db::quote(empresa)
                                         + QStringLiteral(" order by recno"),
                                     false))
        return false;
    const QString date = shell::FormatSqlDate(data);
    const int places = std::max(0, shell::MoneyDecimals());

    // The supplier and the seller the exits are made out to, created once.
    if (!lines.isEmpty()) {
        const QString company = tillSale ? empresa : lines.field(1).asString();
        if (!data::anyNetworkRow(hub, QStringLiteral("select recno from fornec where Fantasia=") + db::quote(kExitSupplier) + QStringLiteral(" limit 0,1")))
            hub.sql().ExecNetworkSql(QStringLiteral("insert into fornec (Fantasia,Nome,TipoCli,Empresa,Contato,Cidade,UF,Estado)")
                               + insertValues({db::quote(kExitSupplier), db::quote(kExitSupplier), QStringLiteral("'BOM'"), db::quote(company),
                                         QStringLiteral("'ESTOQUE'"), QStringLiteral("'SALVADOR'"), QStringLiteral("'BA'"),
                                         QStringLiteral("'BAHIA'")}));
        if (!data::anyNetworkRow(hub, QStringLiteral("select recno from vendedor where Nome=") + db::quote(kExitStaff) + QStringLiteral(" limit 0,1")))
            hub.sql().ExecNetworkSql(QStringLiteral("insert into vendedor (Nome,Apelido,Empresa)")
                               + insertValues({db::quote(kExitStaff), db::quote(kExitStaff), db::quote(company)}));
    }
    const QString operador = tillSale ? shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario).trimmed() : QString();

    for (lines.first(); !lines.eof(); lines.next()) {
        const QString company = lines.field(1).asString();
        const double lineQuantity = shell::ParseFloatText(lines.field(4).asString());
        struct KitRow {
            QString material;
            double quantity;
            QString supplyingCompany;
        };
        QList<KitRow> kit;
        {
            db::Query q(&hub.ZivaraRede);
            if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                             QStringLiteral("select codigo,qtde,empresabaixa from kitprima where empresa=")
                                                 + db::quote(company) + QStringLiteral(" and CodigoProduto=")
                                                 + db::quote(lines.field(2).asString()) + QStringLiteral(" order by recno"),
                                             false))
                return false;
            for (q.first(); !q.eof(); q.next())
                kit.append({q.field(0).asString(), shell::ParseFloatText(q.field(1).asString()), q.field(2).asString()});
        }
        if (kit.isEmpty())
            continue;

        // The number is drawn before the document is written.
        QString exitNumber;
        try {
            exitNumber = drawn && !drawn->isEmpty() ? drawn->takeFirst()
                                                    : dm.GeraNumero(company, data::kind::InternalExit, QStringLiteral("Venda"));
        } catch (const db::Error& e) {
            dm.lastWriteError = e.what();
            hub.auditLog().WriteAuditLog(QStringLiteral("Baixa Materia Prima"), dm.lastWriteError);
            return false;
        }
        if (exitNumber.isEmpty())
            return false;

        const QString saleLine = QString::number(lines.field(0).asInteger());
        const bool written = data::run(dm, QStringLiteral("Baixa Materia Prima"), [&](db::WriteStatements& w) {
            const QString placa = tillSale ? numero : numero + QLatin1Char('(') + saleLine + QLatin1Char(')');
            w.exec(QStringLiteral("insert into venda (Numero,Empresa,Tipo,Data,Cliente,Vendedor,Placa,Observacao,Operador)")
                   + insertValues({db::quote(exitNumber), db::quote(company), QStringLiteral("'5'"), date, db::quote(kExitSupplier),
                             db::quote(kExitStaff), db::quote(placa), db::quote(lines.field(3).asString()),
                             tillSale ? db::quote(operador) : QStringLiteral("NULL")}));
            for (const KitRow& k : kit) {
                db::Query stock(&w.connection());
                if (!stock.open(QStringLiteral("select recno,descricao,codigofornecedor,unidade,precocusto,precocompra "
                                               "from estoque where codigo=")
                                + db::quote(k.material) + QStringLiteral(" and empresa=") + db::quote(k.supplyingCompany)
                                + QStringLiteral(" limit 0,1"))) {
                    w.fail(stock.lastErrorText());
                    return;
                }
                if (stock.isEmpty())
                    continue;
                const double used = k.quantity * lineQuantity;
                const double cost = stock.field(4).asFloat();
                const double price = cost > 0 ? cost : stock.field(5).asFloat();
                w.exec(QStringLiteral("update estoque set Saldo=truncate(round(coalesce(Saldo,0)-") + db::sqlNumber(used)
                       + QStringLiteral(",9),") + QString::number(places) + QStringLiteral(") where recno=")
                       + QString::number(stock.field(0).asInteger()));
                w.exec(QStringLiteral("insert into vendadet (Tipo,Empresa,Numero,Data,Codigo,Descricao,CodigoFornecedor,Unidade,"
                                      "Detalhada,Qtde,EmpresaBaixa,PrecoVenda,Total)")
                       + insertValues({QStringLiteral("'5'"), db::quote(company), db::quote(exitNumber), date, db::quote(k.material),
                                 db::quote(stock.field(1).asString()), db::quote(stock.field(2).asString()),
                                 db::quote(stock.field(3).asString()), db::quote(stock.field(1).asString()),
                                 db::sqlNumber(used), db::quote(k.supplyingCompany),
                                 db::sqlNumber(tillSale ? stock.field(5).asFloat() : price),
                                 db::sqlNumber(price * k.quantity * lineQuantity)}));
            }
        });
        if (!written)
            return false;
    }
    return true;
}

} // namespace stock
