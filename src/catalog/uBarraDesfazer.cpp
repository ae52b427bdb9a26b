#include "uBarraDesfazer.h"

#include "uLixeira.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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
    connect(FTempo, &QTimer::timeout, this, &QWidget::hide);
    connect(btDesfazer, &QPushButton::clicked, this, &TBarraDesfazer::Desfazer);
    connect(btFecharDesfazer, &QPushButton::clicked, this, &QWidget::hide);
    // Ctrl+Z undoes the removal while the bar shows; an edit with focus keeps its own Ctrl+Z.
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

bool TBarraDesfazer::eventFilter(QObject* Objeto, QEvent* Evento)
{
    if (Objeto == parent() && Evento->type() == QEvent::Resize)
        Posicionar();
    return QFrame::eventFilter(Objeto, Evento);
}

void TBarraDesfazer::hideEvent(QHideEvent* Evento)
{
    FAtalho->setEnabled(false);
    FTempo->stop();
    QFrame::hideEvent(Evento);
}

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
