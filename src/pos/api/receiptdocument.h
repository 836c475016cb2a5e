#pragma once
// What a sale receipt prints, read once by the dispatcher: the document's
// header and lines, its customer and ledger rows, the payment block of the
// sale, the counter's texts and the company's.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace pos {
class CounterContext;
}
namespace shell {
class HubContext;
}

namespace pos::internal {


struct ReceiptItem {
    QString numero, codigo, codigoFornecedor, descricao, unidade, empresa;
    QString localizacao;  // filled only for the layouts that print it
    QDate data;
    double qtde = 0, precoVenda = 0, vlDesconto = 0, total = 0, ipi = 0;
    QString ipiText;
    double precoLiquido() const { return precoVenda - vlDesconto; }
};

struct ReceiptLedgerRow {
    QString documento, forma, numeroDocumento;
    double valorPrevisto = 0, valorReal = 0;
    QDate vencimento, pagamento;
};

struct ReceiptDocument {
    // The header (`venda`, `os` or `transito`).
    QString headerTable, numero, empresa, cliente, vendedor, nf;
    double total = 0, descontoTotal = 0;
    bool found = false;
    std::vector<ReceiptItem> items;
    std::vector<ReceiptLedgerRow> ledger;
    // The ledger rows by document and customer (the 7- and 10-cm receipts),
    // each amount raised by its form's administration fee in `withFee`.
    std::vector<ReceiptLedgerRow> customerLedger;
    std::vector<double> customerLedgerWithFee;
    // The customer row, by lower-case column name.
    QHash<QString, QString> customer;
    QString customerField(const QString& name) const { return customer.value(name.toLower()); }

    // The payment block of the sale (slot 1 cash, slots 2 to 4 the forms).
    std::array<double, 4> pagamentos{};
    std::array<QString, 3> formas;

    // The counter's texts.
    QString modeTitle, title, nomeVendedor, nomeCliente, hora, obsBalcao, obsCupom, previa, totalItens;
    // The note that came with a sale sent from the counter ("Obs. Balcão"
    // of the payment panel).
    QString obsPagamento;
    // The note of the observation line: the coupon's, else the counter's,
    // else the one of the payment panel.
    QString note() const
    {
        return !obsCupom.isEmpty() ? obsCupom : !obsBalcao.isEmpty() ? obsBalcao : obsPagamento;
    }
    // The caption of the reversal panel: the 15-cm layouts mark a reprint by
    // it, the 12-cm routine sets it back.
    QString estornarCaption;

    // The sale in progress at the counter (itbalcao), its discount, note
    // and shown total, and the counter document being printed.
    std::vector<ReceiptItem> saleInProgress;
    double descontoBalcao = 0;
    QString observacoes, totalDisplay, numeroDocumentoImpresso;
    bool assinaturaCliente = false;

    // The company and the workstation.
    QString nomeEmpresa, endereco1, endereco2, moeda, data, dataHora, vendaMemo, obsOrcamento;
    // The narrow layouts' customer block, and the forms that ask for a
    // signed acknowledgement of debt (between commas).
    bool imprimeDadosCliente = true;
    QString formasComprovante;

    // The number printed: the lines' own, else the header's.
    QString number() const { return items.empty() || items.front().numero.isEmpty() ? numero : items.front().numero; }
};

// Reads the document `number` of the working company without a counter:
// its header, its lines (in `lineOrder`), its customer and ledger rows, and
// the company's texts; the screen's texts are the caller's to fill.
ReceiptDocument readReceiptRows(shell::HubContext& hub, const QString& headerTable, const QString& detailTable,
                                const QString& number, const QString& lineOrder);

// Reads the document `LastBuy` (or `number` when given) of the working
// company from the header and detail tables (lower-cased; lines in the
// workstation's item order), its customer and ledger rows, and the
// counter's texts. A document not found reads empty.
ReceiptDocument loadReceiptDocument(CounterContext& counter, const QString& headerTable, const QString& detailTable,
                                    const QString& title, const QString& number = QString());

// The ledger rows of a sale as the 7- and 10-cm receipts read them: by
// document and customer.
std::vector<ReceiptLedgerRow> ledgerByCustomer(CounterContext& counter, const QString& numero, const QString& cliente);

} // namespace pos::internal

namespace pos::internal {

// The amount raised by the administration fee of the payment form
// (`formapag.Administracao`, a percentage of the gross).
double addAdministrationFee(CounterContext& counter, const QString& form, double value);

// The ledger rows of the page forms, one line each: document, due date,
// the amount raised by the fee, form, and what was paid.
QStringList ledgerMemoLines(CounterContext& counter, const ReceiptDocument& d);

// The shelf location of each line's product, found by company and code.
void fillLocations(CounterContext& counter, ReceiptDocument& d);

} // namespace pos::internal
