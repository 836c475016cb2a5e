#pragma once
// The simple A5 note of a document on the report engine, printed on an A4
// sheet laid landscape: the shop's heading, the party with its address
// line over the column titles, one band per item, and the totals with the
// payment lines under them. The caller fills the captions, runs the
// binding step and previews it.
#include "platform/report/bandedreport.h"
#include "printing/api/notacoluna.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class Query;
}

namespace printing {

class TNotaSimplesA5 {
public:
    using Coluna = NotaColuna;

    TNotaSimplesA5();

    // Header.
    QImage Imagem;
    QString EmpresaVenda, QrMensagem, QrDados, QrTipoNota;
    QString Numero, NF, DataVenda, Nome, CpfCnpj, InscricaoEstadual, Cep, FoneComercial;
    QString LbCpfCnpj = QStringLiteral("CPF/CNPJ:");
    QString LbCep = QStringLiteral("CEP:");
    bool InscricaoVisivel = true;
    // The party's address line: one per note, whatever the pages.
    QString QrEndereco;
    // Items, in their design order.
    std::vector<Coluna> colunas;
    Coluna& coluna(const QString& name) { return colunaDe(colunas, name); }
    // Footer.
    QString Vendedor, Soma, Desconto, Liquido;
    QString LbOutrosDescontos = QStringLiteral("Outros Descontos R$ :");
    QString LbTotalNota = QStringLiteral("Total  da Nota R$ :");
    QString LbTotalPagar = QStringLiteral("Total  a Pagar R$ :");
    QStringList QrMemo;
    int decimals = 2;

    // The binding step: the item band prints `rows` (the document's lines),
    // the money captions take the currency symbol while the pay column's
    // title begins with "P", and the country profile "ANGOLA" names the tax
    // number "NIF" and the zip code "C.P." and leaves out the state
    // registration.
    void Monta(db::Query& rows, const QString& currency, const QString& country);
    // The party's address line from the current row of `party`: a
    // supplier's address, district and city; a customer's with its
    // reference point after them.
    void NomePrint(const db::Query& party, bool supplier);

    // The report of the note over the rows bound.
    std::shared_ptr<report::BandedReport> NotaSimplesA5() const;
    // Binds, builds and previews (or prints, by `mode`) the note.
    std::shared_ptr<report::BandedReport> VendaNotaPreview(QWidget* owner, db::Query& rows, const QString& currency,
                                                           const QString& country, const QString& mode);

private:
    db::Query* rows_ = nullptr;
};

} // namespace printing
