#pragma once
// The page notes of the workshop screen: the open and closed order notes,
// the two-copy notes, the raw-material note and the two guarantee forms.
// A note is laid out once with its named controls (captions, values, memos
// and rules, in millimetres), its filler on the screen writes into them,
// its hooks read the customer and the object as it prints, and the report
// layer previews or prints it.
#include "platform/report/bandedreport.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace workshop::internal {

enum class LayoutOficina {
    LetterFechado,   // closed order: item lines, sums, payments
    LetterAberto,    // open order and delivery receipt: ruled lines, check-list
    MateriaPrima,    // raw-material note: cost, sale and profit columns
    Dupla,           // open order with the customer's copy
    DuplaSemLinha,   // the same with a free-text box
    DuplaProduto,    // the same with the item lines and totals
    Dupla2,          // one heading, free text, item header and ruled lines below
    Garantia,        // guarantee certificate, two copies of the text
    Cce,             // warranty service order with its stub
};

class NotaOficina {
public:
    // The note of the order in `os` (its header row), its item lines read
    // from `itens` when it prints them.
    NotaOficina(shell::HubContext& hub, LayoutOficina layout, const db::Query& os, db::Query* itens);

    LayoutOficina layout() const { return layout_; }
    // The lines it prints (none for a note without item lines).
    db::Query* itens() const { return itens_; }
    // The control of that name in any band (null when the note has none).
    report::BandField* campo(const QString& nome);
    QString textoDe(const QString& nome);
    void setTexto(const QString& nome, const QString& valor);
    // A control left out of the print (a missing one is no fault).
    void desliga(const QString& nome);
    void liga(const QString& nome);
    bool ligado(const QString& nome);
    // A picture control shows the picture (none: left out).
    void setFigura(const QString& nome, const QImage& imagem);

    // The bands as the fillers size them: the page header or title band,
    // the item line, the footer (`Rodape`), the text box (`ChieldMemo`)
    // and the band of signatures and totals.
    report::Band cabecalho, detalhe, rodape, memo, filho;
    // Millimetres of the sheet; the printer's paper replaces it when it is
    // a standard size.
    double larguraPagina = 215.9, alturaPagina = 279.4;

    // The before-print hook: the object's description, the customer's
    // name, address, telephone, contact and CPF or CNPJ.
    void antesDeImprimir();
    // The preview hook: the program's version and the small logo (none
    // when its file is missing).
    void aoVisualizar();
    // Whether the note has a page to print (the raw-material note without
    // lines has none).
    bool temPagina() const;
    // The report of the note as it now stands.
    std::shared_ptr<report::BandedReport> relatorio();

private:
    shell::HubContext& hub_;
    LayoutOficina layout_;
    db::Query* itens_;
    QString numero_, cliente_, placa_;
    void montar(const db::Query& os);
};

// The network options of the notes: the customer's address and telephone
// on orders and on budgets, the ruled lines of an open order, the closed
// order's customer by legal name.
enum class OpcaoNota { EnderecoServico, EnderecoOrcamento, LinhasOsAberta, RazaoSocial };
bool opcaoDasNotas(const shell::HubContext& hub, OpcaoNota o);

// The sketches the vehicle check-list prints: "FotoCarro1" to "FotoCarro4"
// (the sides, front and back, from above) and "FotoMedidor" (the fuel
// gauge); none for another name.
QImage esbocoDaNota(const QString& nome);

// Money as the notes print it ("#,##0.00").
QString dinheiro(double v);

// Pixels of the layouts' design (96 to the inch) in millimetres.
inline double pixels(double n) { return n * report::kPixel; }

} // namespace workshop::internal
