/*
 * Finds the catalog variants that the ERP has blocked and deletes them after a question, with a
 * small progress window during the search. Executar and showEvent both lead to Verificar, which
 * matches the keys of both databases in memory, closes the window, asks, and hands over to
 * Excluir. FAgendado keeps a show from queuing a check that Executar is about to make, and
 * FIniciado lets the check run once. Events are processed between rows, so other code can run in
 * the middle of the loop.
 */
#include "uExcluirPadronizacaoBloqueada.h"

#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uServicos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {
// Variant key as the database compares it: trailing blanks do not count.
QString Chave(const QString& produto, const QString& padronizacao)
{
    // The separator keeps different pairs apart: without it, "AB" with "C" and "A" with "BC" would
    // both give "ABC".
    return SemBrancosFinais(produto) + QChar(0x1F) + SemBrancosFinais(padronizacao);
}

// Keeps the override cursor for its lifetime.
struct TCursorEspera {
    // Qt stacks override cursors, so each set needs exactly one restore; the destructor makes it
    // on an exception too, and copying is barred because a copy would restore twice.
    TCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursorEspera() { QApplication::restoreOverrideCursor(); }
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;
};
}  // namespace

TfrmExcluirPadronizacaoBloqueada::TfrmExcluirPadronizacaoBloqueada(TdmGlobal* global, TdmExterno* externo,
                                                                   QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      FGlobal(global), FExterno(externo)
{
    setObjectName(u"frmExcluirPadronizacaoBloqueada"_s);
    setWindowTitle(u"Excluir padronizações bloqueadas"_s);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(319, 73);
    setAutoFillBackground(true);

    Label1 = new QLabel(
        u"Aguarde, verificando as padronizações. Esse processo pode demorar alguns minutos."_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setGeometry(8, 8, 289, 33);
    Label1->setWordWrap(true);
    progresso = new QProgressBar(this);
    progresso->setObjectName(u"progresso"_s);
    progresso->setGeometry(8, 48, 305, 20);
    progresso->setTextVisible(false);
    // An empty bar until the number of variants is known; a range of 0 to 0 would show Qt's busy
    // animation.
    progresso->setRange(0, 1);
    progresso->setValue(0);

    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TfrmExcluirPadronizacaoBloqueada::TResultado TfrmExcluirPadronizacaoBloqueada::Executar()
{
    // Set before show(), or showEvent would queue a Verificar of its own and processEvents could
    // run it there, ahead of the direct call below.
    FAgendado = true;
    show();
    QApplication::processEvents();  // painted before the first row is read
    Verificar();
    return FResultado;
}

void TfrmExcluirPadronizacaoBloqueada::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown on its own (not through Executar): the check starts once the window is on screen.
    if (!FAgendado) {
        FAgendado = true;
        QTimer::singleShot(0, this, [this] { Verificar(); });
    }
}

void TfrmExcluirPadronizacaoBloqueada::closeEvent(QCloseEvent* e)
{
    // Verificar has to clear FVerificando before its own close(), which would otherwise be ignored
    // here as well.
    if (FVerificando)
        e->ignore();
    else
        QWidget::closeEvent(e);
}

void TfrmExcluirPadronizacaoBloqueada::stepit() { ++FPassos; }

void TfrmExcluirPadronizacaoBloqueada::AtualizarProgresso()
{
    // stepit is public and can count past the end, and QProgressBar ignores a value outside its
    // range, so the count is capped at the maximum.
    progresso->setValue(std::min(progresso->maximum(), FPassos));
    QApplication::processEvents();
}

void TfrmExcluirPadronizacaoBloqueada::Verificar()
{
    // Also stops a second call that arrives through processEvents while the first is still in its
    // loop.
    if (FIniciado)
        return;
    FIniciado = true;
    {
        // The inner block ends before the messages below, so the wait cursor is gone when the user
        // has to answer.
        TCursorEspera cursor;
        FVerificando = true;
        try {
            const QList<Catalogo::TPadronizacaoChave> catalogo =
                Catalogo::PadronizacoesParaVerificar(*FGlobal);
            progresso->setRange(0, int(catalogo.size()));
            progresso->setValue(0);
            FPassos = 0;

            // One ERP statement gives every blocked variant; the catalog's variants are matched
            // against it in memory.
            const QList<Catalogo::TPadronizacaoChave> erp = Catalogo::PadronizacoesBloqueadas(*FExterno);
            QSet<QString> bloqueadas;
            bloqueadas.reserve(erp.size());
            for (const Catalogo::TPadronizacaoChave& p : erp)
                bloqueadas.insert(Chave(p.Produto, p.Padronizacao));

            QElapsedTimer pintura;
            pintura.start();
            for (const Catalogo::TPadronizacaoChave& p : catalogo) {
                if (bloqueadas.contains(Chave(p.Produto, p.Padronizacao)))
                    FBloqueadas.append(p.Codigo);
                stepit();
                // Between rows the bar catches up and pending events run, once per frame.
                if (pintura.elapsed() >= 16) {
                    AtualizarProgresso();
                    pintura.restart();
                }
            }
            // The loop may end less than 16 ms after the last repaint, so the final steps are
            // shown here.
            AtualizarProgresso();
        } catch (...) {
            // FResultado stays NaoVerificado on this path, and the error goes on to the caller
            // once the window is closed.
            FVerificando = false;
            close();
            throw;
        }
        FVerificando = false;
        close();
    }

    const qsizetype n = FBloqueadas.size();
    if (n == 0) {
        FResultado = TResultado::Nenhuma;
        // This window is already closed, so the messages belong to its parent.
        Mensagens::Erro(u"Não existem padronizações bloqueadas para excluir."_s, parentWidget());
        return;
    }
    const QString pergunta = n == 1 ? u"Deseja excluir 1 padronização bloqueada."_s
                                    : u"Deseja excluir %1 padronizações bloqueadas."_s.arg(n);
    if (!Mensagens::Pergunta(pergunta, parentWidget())) {
        FResultado = TResultado::Recusada;
        return;
    }
    Excluir();
    // Reached only when every deletion succeeded; an error in Excluir leaves NaoVerificado even if
    // some variants are gone.
    FResultado = TResultado::Excluidas;
}

void TfrmExcluirPadronizacaoBloqueada::Excluir()
{
    try {
        // A code enters FExcluidas only after its deletion returned. If the third of five fails,
        // the signal carries the first two, the error is thrown again and the last two are not
        // tried.
        for (int codigo : FBloqueadas) {
            Catalogo::ExcluirPadronizacao(*FGlobal, codigo);
            FExcluidas.append(codigo);
        }
    } catch (...) {
        if (!FExcluidas.isEmpty())
            emit PadronizacoesExcluidas(FExcluidas);
        throw;
    }
    emit PadronizacoesExcluidas(FExcluidas);
}
