#include "uBarraDesfazer.h"

#include "uLixeira.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QShortcut>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {
int gDuracao = 8000;
// Removals announced this close together (one click that removes several things) share a bar.
constexpr qint64 JuntarAte = 1500;
}  // namespace

void TBarraDesfazer::setDuracao(int Ms) { gDuracao = Ms > 0 ? Ms : 8000; }
int TBarraDesfazer::Duracao() { return gDuracao; }

TBarraDesfazer::TBarraDesfazer(QWidget* Janela, std::function<bool(const QList<int>&)> Desfazer)
    : QFrame(Janela), FDesfazer(std::move(Desfazer))
{
    setObjectName(u"barraDesfazer"_s);
    setAutoFillBackground(true);
    setStyleSheet(u"#barraDesfazer { background: #2B4C6F; border-radius: 6px; }"
                  "#barraDesfazer QLabel { color: white; font-size: 13px; }"
                  "#barraDesfazer QPushButton { color: #D6E6F5; background: transparent; border: 1px solid "
                  "#D6E6F5; border-radius: 4px; padding: 4px 14px; font-weight: bold; }"
                  "#barraDesfazer QPushButton:hover { background: #3D8BD8; color: white; }"
                  "#barraDesfazer QPushButton#btFecharDesfazer { border: none; padding: 4px 6px; }"_s);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(16, 6, 8, 6);
    l->setSpacing(12);
    lblDesfazer = new QLabel(this);
    lblDesfazer->setObjectName(u"lblDesfazer"_s);
    lblDesfazer->setTextFormat(Qt::PlainText);
    l->addWidget(lblDesfazer, 1);
    btDesfazer = new QPushButton(u"Desfazer"_s, this);
    btDesfazer->setObjectName(u"btDesfazer"_s);
    btDesfazer->setCursor(Qt::PointingHandCursor);
    btDesfazer->setToolTip(u"Desfazer a remoção (Ctrl+Z)"_s);
    l->addWidget(btDesfazer);
    btFecharDesfazer = new QPushButton(u"✕"_s, this);
    btFecharDesfazer->setObjectName(u"btFecharDesfazer"_s);
    btFecharDesfazer->setToolTip(u"Fechar"_s);
    l->addWidget(btFecharDesfazer);

    FTempo = new QTimer(this);
    FTempo->setSingleShot(true);
    connect(FTempo, &QTimer::timeout, this, &TBarraDesfazer::Expirar);
    connect(btDesfazer, &QPushButton::clicked, this, &TBarraDesfazer::Desfazer);
    connect(btFecharDesfazer, &QPushButton::clicked, this, &QWidget::hide);
    // Ctrl+Z undoes the removal while the bar shows; a text field with focus keeps it only while it
    // has an edit of its own to undo (see eventFilter).
    FAtalho = new QShortcut(QKeySequence::Undo, Janela);
    FAtalho->setObjectName(u"atalhoDesfazer"_s);
    FAtalho->setContext(Qt::WindowShortcut);
    FAtalho->setEnabled(false);
    connect(FAtalho, &QShortcut::activated, this, &TBarraDesfazer::Desfazer);
    connect(&Lixeira::Avisos(), &Lixeira::TAvisos::Guardadas, this, &TBarraDesfazer::Mostrar);
    Janela->installEventFilter(this);
    hide();
}

void TBarraDesfazer::Mostrar(const QList<int>& Codigos, const QString& Texto)
{
    if (Codigos.isEmpty())
        return;
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    if (isVisible() && agora - FMostradaEm < JuntarAte) {
        FCodigos += Codigos;
        FTexto = u"%1 itens"_s.arg(FCodigos.size());
    } else {
        FCodigos = Codigos;
        FTexto = Texto;
    }
    FMostradaEm = agora;
    lblDesfazer->setText(u"Removido: %1"_s.arg(FTexto));
    lblDesfazer->setToolTip(lblDesfazer->text());
    FAtalho->setEnabled(true);
    Posicionar();
    show();
    raise();
    FTempo->start(gDuracao);
}

void TBarraDesfazer::Desfazer()
{
    if (!isVisible() || FCodigos.isEmpty())
        return;
    const QList<int> codigos = std::exchange(FCodigos, {});
    hide();
    FDesfazer(codigos);
}

void TBarraDesfazer::Expirar()
{
    // Never taken away from under the pointer: a click meant for "Desfazer" would land on what
    // lies beneath (the grouping tabs). It goes once the pointer leaves.
    if (underMouse())
        return;
    hide();
}

bool TBarraDesfazer::DesfazProprio(QObject* Foco)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(Foco))
        return !e->isReadOnly() && e->isUndoAvailable();
    if (const auto* e = qobject_cast<const QTextEdit*>(Foco))
        return !e->isReadOnly() && e->document()->isUndoAvailable();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(Foco))
        return !e->isReadOnly() && e->document()->isUndoAvailable();
    return false;
}

bool TBarraDesfazer::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == parent() && Evento->type() == QEvent::Resize)
        Posicionar();
    // A text field claims Ctrl+Z (ShortcutOverride) even when it has nothing to undo, and the
    // shortcut would never fire while one has focus. One of this window that has no edit of its
    // own to undo lets the shortcut have it.
    if (Evento->type() == QEvent::ShortcutOverride && FAtalho->isEnabled()) {
        auto* w = qobject_cast<QWidget*>(Objeto);
        auto* tecla = static_cast<QKeyEvent*>(Evento);
        if (w && w->window() == parentWidget()->window() && tecla->matches(QKeySequence::Undo) &&
            (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
             qobject_cast<QPlainTextEdit*>(w)) &&
            !DesfazProprio(w)) {
            Evento->ignore();
            return true;
        }
    }
    return QFrame::eventFilter(Objeto, Evento);
}

void TBarraDesfazer::showEvent(QShowEvent* Evento)
{
    // The text fields' claim on Ctrl+Z is looked at only while the bar shows.
    qApp->installEventFilter(this);
    QFrame::showEvent(Evento);
}

void TBarraDesfazer::hideEvent(QHideEvent* Evento)
{
    qApp->removeEventFilter(this);
    FAtalho->setEnabled(false);
    FTempo->stop();
    QFrame::hideEvent(Evento);
}

void TBarraDesfazer::enterEvent(QEnterEvent* Evento)
{
    FTempo->stop();
    QFrame::enterEvent(Evento);
}

void TBarraDesfazer::leaveEvent(QEvent* Evento)
{
    // The person gets the rest of the time, and at least a moment, once the pointer leaves.
    if (isVisible())
        FTempo->start(qMax(1500, gDuracao / 2));
    QFrame::leaveEvent(Evento);
}

// Clicks on the bar (its text, its margins) stop here: nothing under it is pressed.
void TBarraDesfazer::mousePressEvent(QMouseEvent* Evento) { Evento->accept(); }
void TBarraDesfazer::mouseReleaseEvent(QMouseEvent* Evento) { Evento->accept(); }
void TBarraDesfazer::mouseDoubleClickEvent(QMouseEvent* Evento) { Evento->accept(); }

void TBarraDesfazer::Posicionar()
{
    const QWidget* p = parentWidget();
    const int largura = qMin(640, p->width() - 40);
    const int altura = qMax(40, sizeHint().height());
    setGeometry((p->width() - largura) / 2, p->height() - altura - 16, largura, altura);
    // A long line is cut in the middle so the end (the reference) stays readable.
    const int espaco = largura - btDesfazer->sizeHint().width() - btFecharDesfazer->sizeHint().width() - 60;
    lblDesfazer->setText(lblDesfazer->fontMetrics().elidedText(u"Removido: %1"_s.arg(FTexto), Qt::ElideMiddle,
                                                               qMax(40, espaco)));
}
