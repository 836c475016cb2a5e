#pragma once
// The auxiliary sale document of a quote (DAV): read again from the
// database (the quote row of `os` and its lines of `osdet`), with the
// issuer and addressee identified, one band per line and the totals.
#include "platform/db/query.h"
#include "platform/report/bandedreport.h"
#include "printing/api/notacoluna.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace shell {
class HubContext;
}

namespace printing {

class TNotaSimplesDav {
public:
    using Coluna = NotaColuna;

    TNotaSimplesDav();

    // The quote and its lines.
    db::Query Venda, OsDet;
    // Opens the quote of that company and number and fills the note from
    // it: the issuer from the company's settings, the addressee from the
    // customer (or prospect) of the quote, the totals and the observation
    // from the quote row, the quantity from its lines. A quote that cannot
    // be read leaves the note empty (no error box).
    void Abre(shell::HubContext& hub, const QString& company, const QString& number);

    QImage Imagem;
    QString EmpresaVenda, QrMensagem, QrDados, Numero, DataVenda;
    QString QrNomeEmitente, QrEmitenteCnpj, QrDestinatarioNome, QrDestinatarioCnpj;
    std::vector<Coluna> colunas;
    Coluna& coluna(const QString& name) { return colunaDe(colunas, name); }
    QString QtdeItens = QStringLiteral("0");
    QString Soma, Desconto, Ipi, Liquido, QrVendedor, QrClienteCiente;
    QString LbOutrosDescontos = QStringLiteral("Outros Desc. R$ :");
    QString LbTotIpi = QStringLiteral("Total de Ipi R$:");
    bool IpiVisivel = true;
    QStringList QrMemo1;
    int decimals = 2;

    // The binding step: the item band prints the quote's lines; the money
    // captions take the currency symbol; an IPI total of 0 hides its line.
    void Monta(const QString& currency);

    std::shared_ptr<report::BandedReport> PrNotaSimplesDav();
};

} // namespace printing
