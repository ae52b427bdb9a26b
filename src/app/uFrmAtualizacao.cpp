/*
 * Turns the signals of a running download into the state of a progress bar. Acompanhar ties them
 * to the slots; Tamanho sets the bar's range and the scale in FEscala, which Progresso then
 * applies to the byte counts, so a size has to come before the bytes it measures. Encerrar raises
 * FPodeFechar, without which closeEvent refuses every request to close.
 */
#include "uFrmAtualizacao.h"

#include "uAtualizacao.h"
#include "uKvImage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <limits>

TfrmAtualizacao::TfrmAtualizacao(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAtualizacao"));
    setWindowTitle(QStringLiteral("Atualização"));
    resize(363, 114);

    background = new QWidget(this);
    background->setObjectName(QStringLiteral("background"));
    background->setGeometry(rect());
    // A plain child widget does not paint its palette's background by itself; without this the
    // colour set below would not show.
    background->setAutoFillBackground(true);
    QPalette fundo = background->palette();
    fundo.setColor(QPalette::Window, QColor(0xFF, 0xF5, 0xEE));  // seashell
    background->setPalette(fundo);

    KvImage1 = new TKvImage(background);
    KvImage1->setObjectName(QStringLiteral("KvImage1"));
    KvImage1->setGeometry(16, 7, 89, 81);
    KvImage1->setAlignment(TKvImageAlignment::iaCenter);
    KvImage1->LoadFromResorce(QStringLiteral("atualizacao"));

    Label2 = new QLabel(QStringLiteral("Baixando as atualizações"), background);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(116, 15, 235, 17);
    QFont negrito = Label2->font();
    negrito.setBold(true);
    Label2->setFont(negrito);

    Label1 = new QLabel(QStringLiteral("Foi encontrada uma atualização. O sistema será atualizado "
                                       "automaticamente, aguarde."),
                        background);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(116, 31, 235, 57);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    progresso = new QProgressBar(background);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setGeometry(16, 87, 332, 20);
    progresso->setOrientation(Qt::Horizontal);
    progresso->setTextVisible(false);
    progresso->setRange(0, 100);
    progresso->setValue(0);

    if (const QScreen* tela = QGuiApplication::primaryScreen()) {
        QRect area = rect();
        area.moveCenter(tela->availableGeometry().center());
        move(area.topLeft());
    }
}

// Call it before the download starts, since a signal sent earlier is not repeated. Qt drops the
// connections when either object is destroyed.
void TfrmAtualizacao::Acompanhar(const Atualizacao::TDownload& Download)
{
    connect(&Download, &Atualizacao::TDownload::Tamanho, this, &TfrmAtualizacao::Tamanho);
    connect(&Download, &Atualizacao::TDownload::Progresso, this, &TfrmAtualizacao::Progresso);
    connect(&Download, &Atualizacao::TDownload::Recebido, this, &TfrmAtualizacao::Completo);
    connect(&Download, &Atualizacao::TDownload::Encerrado, this, &TfrmAtualizacao::Encerrar);
}

void TfrmAtualizacao::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    background->setGeometry(rect());
}

void TfrmAtualizacao::closeEvent(QCloseEvent* event)
{
    // Only the window itself closes it, when the transfer has ended.
    if (FPodeFechar)
        event->accept();
    else
        event->ignore();
}

void TfrmAtualizacao::Tamanho(qint64 total)
{
    // The bar counts in int, so a size above 2147483647 is measured in KiB: 3221225472 bytes
    // become a range of 3145728. Smaller sizes stay in bytes.
    FEscala = total > std::numeric_limits<int>::max() ? 1024 : 1;
    // A range of 0 to 0 is Qt's busy indicator, used when the size is unknown. The value goes back
    // to 0 because a redirection announces a new size.
    progresso->setRange(0, total > 0 ? int(total / FEscala) : 0);
    progresso->setValue(0);
}

void TfrmAtualizacao::Progresso(qint64 recebidos)
{
    // Skipped while the bar is in its busy state. The cap keeps the value in range when more bytes
    // arrive than were announced, as the bar ignores values beyond its maximum.
    if (progresso->maximum() > 0)
        progresso->setValue(int(std::min<qint64>(recebidos / FEscala, progresso->maximum())));
}

void TfrmAtualizacao::Completo()
{
    // A busy bar has no full position, so it gets a range of one step, which the next statement
    // completes.
    if (progresso->maximum() <= 0)
        progresso->setRange(0, 1);
    progresso->setValue(progresso->maximum());
}

void TfrmAtualizacao::Encerrar()
{
    // Must be set before close(), which calls closeEvent at once and would be refused otherwise.
    FPodeFechar = true;
    close();
}
