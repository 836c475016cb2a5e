#pragma once
// The phone book: one window over the phones, addresses and e-mails of the
// customers, suppliers, staff, partners, prospects, referrers and resellers.
// A button chooses the register, the search field finds a name by its first
// letters and the fields under the list read and correct the current row
// within the user's rights. Only the partners (`amigos`) are added, renamed
// and deleted here.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <array>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace shell {
class HubContext;
class RegisterScreen;
}
namespace ui {
class QueryGridModel;
}

namespace comms::internal {

class TAgenda : public ui::Screen {
    Q_OBJECT
public:
    // The registers, in the order of their buttons ("Empresas" shows the resellers).
    enum Book { Cliente, Fornecedor, Vendedor, Amigos, Potencial, Indicador, Revenda, Books };

    explicit TAgenda(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TAgenda() override;

    // Opens the customers, else the suppliers, else the staff, as the
    // user's rights allow.
    void FormShow();
    void choose(Book book);
    Book book() const { return book_; }
    db::Query& data(Book book) { return data_[size_t(book)]; }
    shell::RegisterScreen& frame() { return *register_; }

    QLineEdit* NomePesquisa = nullptr;
    QTableView* DbgLista = nullptr;
    ui::QueryGridModel* model = nullptr;
    QLabel* LbContato = nullptr;  // the tenth field's caption
    // "Dados Cadastrais", and for customers "Contato Comercial" (the firm's
    // contacts) and "Indicador" (its referrer; the referrers' own fields in
    // their register).
    QTabWidget* Paginas = nullptr;
    QTableView* DbgContato = nullptr;
    ui::QueryGridModel* contactModel = nullptr;
    db::Query Contatos;
    db::Query Indicacao;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void declareRegisters();
    // The search, on every change of the search field.
    void search(const QString& typed);
    // The staff and partner lists keep every row; the others read the matches.
    void reopen(const QString& sql);
    bool typeName(const QString& text);
    // Whether a field of the open register is a date column, and a text one
    // typed in full ("dd/mm/yyyy").
    bool isDateField(const QString& field) const;
    static bool isWholeDate(const QString& text);
    QWidget* buildContactPage();
    QWidget* buildReferrerPage();
    // The tabs the register shows, the first chosen.
    void showPages();
    // The current customer's contacts and referrer.
    void showCustomerDetails();
    // The referrer page's fields from `row` (empty when none).
    void showReferrer(const db::Query* row);
    QHash<QString, QLineEdit*> referrer_;  // the referrer page's fields by column

    shell::HubContext& hub_;
    shell::RegisterScreen* register_ = nullptr;
    std::array<db::Query, Books> data_;
    std::array<QHash<QString, QLineEdit*>, Books> edits_;
    QHash<QString, QLineEdit*> fields_;  // the ten fields by their slot name
    Book book_ = Vendedor;
};

// The phone book, modal, on top of the others; freed on close.
void openPhoneBook(shell::HubContext& hub, QWidget* parent, int below = -1);

} // namespace comms::internal
