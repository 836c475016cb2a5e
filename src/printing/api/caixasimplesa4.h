#pragma once
// The simple sale note on A4 paper.
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace db {
class Query;
}
namespace report {
class BandedReport;
}
namespace shell {
class HubContext;
}

namespace printing {

// The A4 page of a simple sale note on the report engine: the shop's
// heading, the document and its customer, one line per item, the payment
// lines and the totals.
class TCaixaSimplesA4 {
public:
    QImage Imagem;
    QString EmpresaVenda, QrDados, QrMensagem, QrTipoNota, QrNumero, DataVenda, QtdeItens;
    QString QrNome, CpfCnpj;
    bool QrNomeVisivel = true;       // the customer's legal name (network option)
    QStringList QrMemo1;             // the payment lines and the notes
    QString Soma, Desconto, Liquido; // already formatted
    bool DescontoVisivel = true;
    QString QrPEso;                  // the weight, shown when not empty
    int decimals = 2;
    struct Item {
        QString codigo, descricao, unidade;
        double qtde = 0, precoVenda = 0, desconto = 0, total = 0;
        QString codigoFornecedor;
        double acrescimo = 0;
    };
    std::vector<Item> itens;

    // The document screen's note "com Unidade Relacionada": the party
    // block over the items and the full footer, read from the database.
    bool Documento = false;
    QString Fantasia, Endereco, Bairro, Cidade, Estado, Cep, InscricaoEstadual, FoneCom, FoneRes, Fax, NF;
    QString QrCliente, QrNomeVendedor, QrDolar;
    QString LbCpf = QStringLiteral("CPF/CNPJ:");
    QString LbCep = QStringLiteral("CEP:");
    bool InscricaoVisivel = true;
    bool DolarVisivel = false;
    QString LbPreco = QStringLiteral("Preço R$");
    QString LbTotal = QStringLiteral("Pagar R$");
    QString LbTotalNota = QStringLiteral("Total  da Nota R$ :");
    QString LbOutrosDescontos = QStringLiteral("Outros Desc. R$ :");
    QString LbTotalPagar = QStringLiteral("Total  a Pagar R$ :");
    // The document's header row (`venda`), its lines in `order` and its
    // customer (by the header's CLIENTE) read into the note; the total
    // quantity goes to QtdeItens and QrPEso. False when the header cannot
    // be read (the note stays empty).
    bool AbreDocumento(shell::HubContext& hub, const QString& company, const QString& number, const QString& order);
    // The header row read (for the totals and the observation) and the
    // lines the item band prints.
    double total = 0, descontoTotal = 0;
    std::shared_ptr<db::Query> VendaDetX;
    QString observacao, vendedor;
    // The captions in the currency; the country profile "ANGOLA" names the
    // tax number "NIF" and the zip code "C.P.", drops the state
    // registration and shows the amount in dollars.
    void PrCaixaSimplesA4BeforePrint(const QString& currency, const QString& country, const QString& dollars);

    std::shared_ptr<report::BandedReport> PrCaixaSimplesA4() const;

    // The expedition's page notes (delivery and custody): no prices and no
    // totals; code, maker's code, long description, unit and quantity; the
    // item count, the memo lines and the "Recebido" line under them.
    bool Expedicao = false;

private:
    std::shared_ptr<report::BandedReport> notaDocumento() const;
    std::shared_ptr<report::BandedReport> notaExpedicao() const;
};

} // namespace printing
