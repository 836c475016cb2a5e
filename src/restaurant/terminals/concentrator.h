#pragma once
// The driver of the waiters' terminals behind a concentrator, on the RS-485
// line (five terminals) or on the network (up to 32): a poll serves every
// terminal one key at a time through a dialogue of prompts with masked
// fields: password, table, product code (or a command: ",P", ",M", "."),
// quantity, kitchen note and a confirmation line; a confirmed item posts
// into the table's open sale. A message shown for a while holds only its
// own terminal.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>

namespace db {
class Query;
}
namespace shell {
class HubContext;
}

namespace restaurant::internal {

class TRuzavirDb;

class TMicroTerminalConcentrador : public QObject {
public:
    enum class Line { Rs485, Tcp };
    static constexpr int kTerminals = 32;

    TMicroTerminalConcentrador(TRuzavirDb& db, Line line, QObject* parent = nullptr);
    ~TMicroTerminalConcentrador() override;

    // One pass over the terminals (the poll's timer calls it every 10 ms).
    void TimerLancamentoTimer();
    int terminals() const { return terminals_; }
    // No terminal holds a message.
    bool idle() const;

private:
    struct Field {
        QString mask, value;
        int position = 1;
        bool active = false;
    };
    struct Term {
        int state = -5;
        Field field;
        QString product, quantity, note, password;
        QString waiter, table, code, description;
        QString tableTyped;               // the table as the waiter typed it
        QString company, sector;          // of the table accepted
        QStringList list;                 // the ",M" listing
        int listPosition = 0;
        bool held = false;
    };

    void Ginicia();
    void step(int t);
    void BeginFieldInput(int t, const QString& mask);
    bool FeedFieldKey(int t);
    void prompt(int t, const QString& text, const QString& mask, int next);
    // A refusal: shown for `ms` (RS-485) or written 20 times (TCP), then
    // the terminal goes to `next`.
    void refuse(int t, const QString& text, int ms, int next);
    void hold(int t, int ms, std::function<void()> then);
    void showAt(int t, int position, const QString& text);

    void TestaSenha(int t);
    void TestaMesa(int t);
    void productEntered(int t);
    void TestaQuantidade(int t);
    void ChecaDados(int t);
    void confirm(int t);
    bool tableLines(const Term& term, db::Query& rows, const QString& order);
    void ProcuraProdutoMesa(int t, const QString& code);
    void ProcuraMesa(int t);
    void SituacaoEscolhida(int t);
    void printUnsent(int t);
    QString company(const Term& term) const;
    bool shop() const;

    TRuzavirDb& db_;
    shell::HubContext& hub_;
    Line line_;
    int terminals_ = 0;
    QTimer timer_;
    std::array<Term, kTerminals> terms_;
};

} // namespace restaurant::internal
