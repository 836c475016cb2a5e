#pragma once
// The quote model: the shop's heading, the attention name and the party
// over the description, quantity, price and total of each line, then the
// totals, the observation and the salesperson. A line priced 0 prints its
// description alone, as a line of text.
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

namespace printing {

class TOrcamentoA4 {
public:
    using Coluna = NotaColuna;

    TOrcamentoA4();

    // Header.
    QImage Imagem;
    QString EmpresaVenda, QrMensagem, QrDados, QrTipoNota, QrApelido, QrEmissao, Numero;
    QString Fantasia, FoneCom, FoneRes, Endereco, Bairro, CpfCnpj;
    QString LbCPF = QStringLiteral("CPF/CNPJ:");
    // Items, in their design order.
    std::vector<Coluna> colunas;
    Coluna& coluna(const QString& name) { return colunaDe(colunas, name); }
    // Footer.
    QString Soma, Desconto, Liquido, QrVendedor;
    QString LbTotalNota = QStringLiteral("Total  da Nota R$ :");
    QString LbOutrosDescontos = QStringLiteral("Outros Desc. R$ :");
    QString LbTotalPagar = QStringLiteral("Total  a Pagar R$ :");
    bool DescontoVisivel = true;
    QStringList QRMemo1;
    int decimals = 2;

    // The binding step: the item band prints `rows`; the money captions
    // take the currency symbol; the country profile "ANGOLA" names the tax
    // number "NIF".
    void Monta(db::Query& rows, const QString& currency, const QString& country);
    // The quote without prices: the price and total columns go.
    void SemPreco();

    std::shared_ptr<report::BandedReport> OrcamentoA4() const;

private:
    db::Query* rows_ = nullptr;
};

} // namespace printing
