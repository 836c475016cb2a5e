#pragma once
// The simple A4 note of a document on the report engine: the shop's
// heading and the party over the column titles, one band per item, and the
// totals with the payment lines and notes under them. The caller fills the
// controls, hides, moves and retitles them for its variant, binds the item
// band to the rows to print, then builds the report.
#include "platform/report/bandedreport.h"
#include "printing/api/notacoluna.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace printing {

class TNotaSimplesA4 {
public:
    // Places are in report units: pixels of a 96-dot inch.
    static constexpr double kUnit = 25.4 / 96.0;

    // A caption or value of the header and footer.
    struct Control {
        QString caption;
        bool visible = true;
    };
    using Coluna = NotaColuna;

    TNotaSimplesA4();

    // Header.
    QImage Imagem;
    QString EmpresaVenda, QrMensagem, QrDados, QrTipoNota, QrNumero, QrApelido, DataVenda;
    // The title's size in points (0: the body's) and its height in report
    // units (0: one line); a receipt's "RECIBO" prints at 20 points.
    double QrTipoNotaFonte = 0;
    double QrTipoNotaAltura = 0;
    QString Nome, Fantasia, CpfCnpj, Endereco, QrInscricaoEstadual, FoneCom, FoneRes, Fax, Cidade, Bairro, Estado, Cep;
    Control LbPeso{QStringLiteral("Peso:"), false};
    QString QrPEso;
    // Captions the country profile changes.
    QString LbCpfCnpj = QStringLiteral("CPF/CNPJ:");
    QString LbCep = QStringLiteral("CEP:");
    bool InscricaoVisivel = true;
    // Items, in their design order.
    std::vector<Coluna> colunas;
    Coluna& coluna(const QString& name) { return colunaDe(colunas, name); }
    // Footer.
    QString QtdeItens = QStringLiteral("0");
    QString Soma, Desconto, Ipi, Liquido;
    Control LbTotalNota{QStringLiteral("Total  da Nota R$ :")};
    Control LbOutrosDescontos{QStringLiteral("Outros Desc. R$ :")};
    Control LbTotIpi{QStringLiteral("Total de Ipi R$:")};
    Control LbTotalPagar{QStringLiteral("Total  a Pagar R$ :")};
    bool QrVisto = true;  // "Data Recebimento:" and "Aceite do Cliente:"
    QStringList QrMemo1;
    int decimals = 2;

    // The binding step: the item band prints `rows` (the scratch copy of
    // the items or the document's own lines), and the money captions take
    // the currency symbol unless the pay column reads "Visto" or "Novo";
    // an IPI total of 0 hides its line. Under the country profile "ANGOLA"
    // the IPI total line shows instead the net amount in dollars
    // (`netInDollars`), and the IPI and state registration are hidden.
    void Monta(db::Query& rows, const QString& currency, double ipiTotal, const QString& country = {},
               double netInDollars = 0);
    db::Query* itemRows() const { return rows_; }

    // A receipt's heading: the shop's logo, name and address lines, the
    // title "RECIBO" at 20 points and 40 units high, and the party from its
    // row: a customer's address with its street type and number, a
    // supplier's as it stands; the CPF when it holds digits, else the CNPJ.
    void cabecalhoRecibo(shell::HubContext& hub, const db::Query& party, bool supplier = false);

    // The report of the note over the rows bound (read from their first).
    std::shared_ptr<report::BandedReport> PrNotaSimplesA4() const;

private:
    db::Query* rows_ = nullptr;
};

// The company heading of a note in an installation of several companies
// (setting MultiEmpresa "S"; otherwise the targets keep their texts): the
// full name with the sale message and data, or the legal name with the
// address and "district Cep:zip Tel.:phone", or the hub's own texts when
// the company has neither. Only the targets passed are filled.
void PreencheCabecalhoEmpresa(shell::HubContext& hub, const QString& company, QString* name, QString* second,
                              QImage* logo, QString* third);

} // namespace printing
