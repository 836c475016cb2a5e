#pragma once
// The simple A5 notes of a document on the report engine: the A5 note,
// printed on an A4 sheet laid landscape, and the A5 letter note, the same
// controls without the surcharge column on a letter sheet. The shop's
// heading, the party with its address line over the column titles, one
// band per item, and the totals with the payment lines and the observation
// under them. The caller fills the captions, runs the binding step and
// previews it.
#include "platform/report/bandedreport.h"
#include "printing/api/notacoluna.h"
#include <QImage>
#include <QPageSize>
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
    QString LbData = QStringLiteral("Data:");
    QString QrEmissao;            // the day it is printed
    bool EmissaoVisivel = true;   // "Emissão:" and its day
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
    QString QrVisto = QStringLiteral("Visto");
    bool TotaisVisiveis = true;     // the three total lines
    bool DescontoVisivel = true;    // the discount (or surcharge) line
    QString LbOutrosDescontos = QStringLiteral("Outros Descontos R$ :");
    QString LbTotalNota = QStringLiteral("Total  da Nota R$ :");
    QString LbTotalPagar = QStringLiteral("Total  a Pagar R$ :");
    QStringList QrMemo;
    int decimals = 2;
    // Heights of the memo, of its frame and of the footer, in pixels of
    // the design (a 96-dot inch).
    static constexpr double kUnit = 25.4 / 96.0;
    static constexpr int MemoShapeAltura = 25;
    int QrMemo1Altura = 60;
    int RodapeAltura = 100;
    // Sizes the memo for `payments` (the payment lines plus one) and the
    // observation's lines: 24 for each when there are more than 6 payment
    // lines, else 12 for an observation line and 30 for a payment line;
    // the footer takes the memo, its frame and 15 more.
    void DimensionaMemo(int payments, int observationLines);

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

protected:
    QPageSize pagina_{QPageSize::A4};

private:
    db::Query* rows_ = nullptr;
};

// The A5 letter note: the A5 note's controls less the surcharge column.
class TNotaSimplesA5Letter : public TNotaSimplesA5 {
public:
    TNotaSimplesA5Letter();
};

} // namespace printing
