#pragma once
// The counter's dispatch mode: a paid sale taken from the till's list gets a
// dispatch document ("EX", Tipo "E") linked both ways through Placa, its
// items become dispatch lines of the sale grid, and each product handed
// over is checked against the quantity due.
#include <QString>

namespace pos::internal {

class TBalcao;

// What the dispatch under way works on, for the run.
struct DispatchState {
    QString empresa;
    QString NumeroVendaExpedicao;   // the sale last taken
    QString numeroExpedicao;        // the dispatch number in use
};
DispatchState& dispatchState();

// "F9 Capturar Caixa" and "F10 Check Produto" of the counter.
void wireDispatch(TBalcao& counter);
void CapturarCaixaClick(TBalcao& counter);
// The entry line's keys in the dispatch mode (`key` as in DEntradaKeyPress).
void ExpedicaoKeyPress(TBalcao& counter, int& key);
void CheckClick(TBalcao& counter);
// Loads the sale's lines and makes (or reopens) its dispatch document.
void EnviarExpedicao(TBalcao& counter, const QString& empresa, const QString& numeroVenda,
                     const QString& numeroExpedicao);

} // namespace pos::internal
