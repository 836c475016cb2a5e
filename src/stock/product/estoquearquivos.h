#pragma once
// The data module of the product register: the product dataset `Estoque`
// and the rules of its fields, its new rows, edits, deletions and saves.
// The register screen creates it with itself and answers ProductScreen.
#include "platform/db/query.h"
#include "stock/api/product.h"
#include <QHash>
#include <QString>
#include <QStringList>

namespace shell {
class HubContext;
}

namespace stock::internal {

// What the product data module reads and drives of the register screen.
class ProductScreen {
public:
    virtual ~ProductScreen() = default;
    // A panel of the status bar (0 the edit state, 1 the colour legend, 2 a
    // warning).
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The product grid selects the column of the field and, when asked,
    // takes the focus.
    virtual void focusGridColumn(const QString& field, bool takeFocus) = 0;
    // Shows the tab (when one is named) and focuses the edit control.
    virtual void focusEdit(const QString& tab, const QString& control) = 0;
    // Shows the tab of that caption (a screen without tabs has none).
    virtual void showTab(const QString& tab) {}
    // The caption of the tab shown ("1 - Dados Complementares" ...) and
    // whether a tab is part of the screen ("7 - Ruzavir").
    virtual QString activeTab() const = 0;
    virtual bool tabShown(const QString& tab) const = 0;
    // The buttons Incluir (visible, enabled) and Alterar (enabled).
    virtual bool incluirVisible() const = 0;
    virtual bool incluirEnabled() const = 0;
    virtual bool alterarEnabled() const = 0;
    // Whether the screen is enabled (a deletion needs it).
    virtual bool screenEnabled() const = 0;
    // The companies of the company combo CbEmpresaEstoque.
    virtual QStringList companyItems() const = 0;
    // Whether the grid shows a column (EMPRESA, EMPRESABAIXA).
    virtual bool columnShown(const QString& field) const = 0;
    // The filter of the register ("where ..."), empty when none.
    virtual QString WhereEstoque() const = 0;
    // The minimum-stock filter chosen: "Abaixo do Mínimo", "Saldo = Mínimo"
    // or empty.
    virtual QString minimumFilter() const = 0;
    // The screen's caption.
    virtual void setCaption(const QString& caption) = 0;
    // The hint of a control (CbExtra1 ... DbUnidade).
    virtual void setHint(const QString& control, const QString& text) = 0;
    // The database-wait cursor.
    virtual void setWaitCursor(bool on) = 0;
};

// The database-wait cursor of the screen while it lives.
class ProductWaitCursor {
public:
    explicit ProductWaitCursor(ProductScreen* screen) : screen_(screen)
    {
        if (screen_)
            screen_->setWaitCursor(true);
    }
    ~ProductWaitCursor()
    {
        if (screen_)
            screen_->setWaitCursor(false);
    }
    ProductWaitCursor(const ProductWaitCursor&) = delete;
    ProductWaitCursor& operator=(const ProductWaitCursor&) = delete;

private:
    ProductScreen* screen_;
};

// The module state of one product edit, for the register and its tests.
struct ProductEditState {
    QString CodigoAnterior, CodigoNovo, DescricaoAnterior, DescricaoNova, EmpresaGravada, EmpresaInclusao;
    // The texts of the 17 columns at the start of an edit (empty while a
    // product is inserted).
    QHash<QString, QString> ValoresEdicao;
};

class TEstoqueArquivos {
public:
    // EstoqueArquivosCreate: the datasets on the network connection, the
    // money format of the prices, the option "estoquealterardetalhada".
    explicit TEstoqueArquivos(shell::HubContext& hub, ProductScreen* screen = nullptr);
    ~TEstoqueArquivos();
    TEstoqueArquivos(const TEstoqueArquivos&) = delete;
    TEstoqueArquivos& operator=(const TEstoqueArquivos&) = delete;

    shell::HubContext& hub() const { return hub_; }
    void setScreen(ProductScreen* screen) { screen_ = screen; }

    // The product dataset and the second cursor of the look-ups.
    db::Query Estoque;
    db::Query EstoqueAjuste;
    db::Query Cotacao;
    db::Query VendedorCom;
    db::Query Serie;
    // The pictures of the current product (recno, fotoproduto,
    // localfotoproduto), read apart from the list.
    db::Query EstoqueImagem;

    // Opens `Estoque` on its select (the design-time one when empty).
    bool openProducts(const QString& sql = QString());

    // ------------------------------------------------ the operations of the screen
    // A new product (the screen's "Incluir").
    void Incluir();
    // An edit of the current product; `byAlterar` when the button Alterar
    // started it (no question is then asked).
    void Alterar(bool byAlterar);
    // A value typed into a control: the field's text rule decides what is
    // stored, then its validation runs. A refusal shows its message and ends
    // with a quiet abort.
    void setFieldText(const QString& field, const QString& typed);
    // A value set by the program: only the validation runs.
    void setFieldValue(const QString& field, const QString& value);
    // Saves the product: the checks, the questions, then the row, the
    // cascades and the propagation in one transaction. A refusal or a
    // failure ends with a quiet abort and leaves the row in its edit.
    void Gravar();
    // The save of work that goes on on the product (a price calculated, a
    // clone made): when the list read again after the save no longer holds
    // the product (a filter leaves it out), the user is told and the work
    // ends with a quiet abort, so nothing meant for it lands on another row.
    void GravarMantendo();
    // The same check for a product known by its record number: the list
    // must still stand on it.
    void requireCurrent(const QString& recno);
    // The record number of the product the last save wrote (empty once a new
    // product is begun).
    const QString& savedRecno() const { return savedRecno_; }
    void Cancelar();
    // Deletes the current product.
    void Excluir();

    // While the product grid has the focus the grid itself appends no rows
    // (AborteInclusao): only to an empty register, with Incluir offered.
    void setGridInsertGuard(bool on);
    // Without the right to alter products every typed value is refused
    // (AlteracaoNegada), except while a product is inserted, when the text
    // is stored as typed. The fields of `open` (upper case) keep their own
    // rules: the rights to alter prices and the minimum reopen them.
    void setAlterationDenied(bool denied, const QStringList& open = {})
    {
        alterationDenied_ = denied;
        alterationOpen_ = open;
    }

    // The quotations and commissions of the current product.
    void MontaCotacao();
    void MontaComissao();
    // A supplier typed into a quotation: it is only chosen with F3.
    void CotacaoFornecedorSetText(const QString& typed);

    // The record filter the screen's filter installs (FiltroMinimo).
    bool FiltroMinimo(const db::Query& row) const;

    // ------------------------------------------------ the module state
    ProductEditState state;
    int TotalProdutos = 0;
    int TamanhoCodigo = 0;
    bool AlterarDetalhada = false;
    // The option "estoquelucroipi": a margin's base includes the IPI.
    bool LucroIpi = false;
    // The statements of the last save's transaction and the status texts it
    // showed, in their order.
    const QStringList& lastStatements() const { return lastStatements_; }
    const QStringList& lastProgress() const { return lastProgress_; }

    // The dataset events, wired on `Estoque`.
    void EstoqueBeforeInsert(db::Query& d);
    void EstoqueAfterInsert(db::Query& d);
    void EstoqueBeforeEdit(db::Query& d);
    void EstoqueAfterEdit(db::Query& d);
    void EstoqueAfterCancel(db::Query& d);
    void EstoqueBeforeDelete(db::Query& d);
    void EstoqueAfterDelete(db::Query& d);
    void EstoqueBeforeScroll(db::Query& d);
    void EstoqueAfterScroll(db::Query& d);
    void AborteInclusao(db::Query& d);
    void CotacaoBeforeInsert(db::Query& d);
    void CotacaoAfterInsert(db::Query& d);
    void VendedorComAfterInsert(db::Query& d);
    void VendedorComBeforePost(db::Query& d);

private:
    class Save;
    // A typed value passes its text rule first; both then run the validation.
    void assign(const QString& field, const QString& given, bool typed);
    // The text rules; false when nothing is to be stored.
    bool applyTextRule(const QString& field, QString& text);
    void validate(const QString& field);
    void restoreUnlessEmptied(const db::Field& f, bool wasNull, const QString& before);
    // The price and margin rules (text rules and validations).
    bool priceTextRule(const QString& field, QString& text);
    void priceValidate(const QString& field);
    double value(const QString& field) const;
    bool videoRental() const;
    // The base of a sale price derived from the margin.
    double marginBase() const;
    void setNumber(const QString& field, double v);
    QString text(const QString& field) const;
    bool inserting() const;
    void refuse(const QString& message, const QString& kind = QStringLiteral("OK"));
    void setStatus(int panel, const QString& text);
    void setCaptionCount();
    QString nickname() const;
    bool ask(const QString& question, const QString& caption = QStringLiteral("Atenção"));
    // The old code and description an edit remembers for the save's
    // cascades belong to that edit alone: forgotten when an edit begins and
    // when it ends (saved, cancelled, or closed with the list).
    void forgetRenames();
    void wire();

    shell::HubContext& hub_;
    ProductScreen* screen_ = nullptr;
    bool byAlterar_ = false;
    bool quietCancel_ = false;
    bool emptiedByRule_ = false;
    bool alterationDenied_ = false;
    QStringList alterationOpen_;
    // The row as it was read, compared at the save to write only what the
    // edit changed.
    db::Row original_;
    QString savedRecno_;
    QStringList lastStatements_;
    QStringList lastProgress_;
};

} // namespace stock::internal
