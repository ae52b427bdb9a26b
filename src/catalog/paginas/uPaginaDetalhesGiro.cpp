// A 360 detail from a turntable's files on the details page: "Imagem 360º de arquivos..." makes a
// new one under the selected variant; the viewer's menu entry and files or folders dropped on the
// viewer replace the frames of the 360 detail shown (asking first when it has pictures). The work
// is TfrmGiro360's; the page then shows the detail stored.
#include "uAcoes.h"
#include "uFormas.h"
#include "uFrame360.h"
#include "uFrmGiro360.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uPaginaDetalhes.h"
#include "uResources.h"
#include "uSelecao.h"
#include "uServicos.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString FiltroQuadros = u"Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg"_s;

// The local files and folders a drag carries; empty when it carries anything else.
QStringList Locais(const QMimeData* dados)
{
    QStringList r;
    if (!dados || !dados->hasUrls())
        return r;
    for (const QUrl& u : dados->urls()) {
        if (!u.isLocalFile())
            return {};
        r << u.toLocalFile();
    }
    return r;
}
}  // namespace

void TPaginaDetalhes::CriarGiro360()
{
    QAction* ac = FAcoes->Acao(TAcao::acDetalhe360Arquivos);
    connect(ac, &QAction::triggered, this, [this] { acDetalhe360ArquivosExecute(); });
    ac->setEnabled(true);

    popupImagemDetalhe->addSeparator();
    mnuDetalhe360Arquivos = popupImagemDetalhe->addAction(u"Substituir os quadros por arquivos..."_s);
    mnuDetalhe360Arquivos->setObjectName(u"mnuDetalhe360Arquivos"_s);
    connect(mnuDetalhe360Arquivos, &QAction::triggered, this, [this] { mnuDetalhe360ArquivosClick(); });
    connect(popupImagemDetalhe, &QMenu::aboutToShow, this, [this] {
        const TDetalheInfo* info = Info(FSelectedDetail);
        mnuDetalhe360Arquivos->setVisible(info && info->Tipo == TDetalheTipo::tp360);
    });

    // Files or a folder dropped on the viewer of a 360 detail become its frames.
    imgDetalhe->setAcceptDrops(true);
    imgDetalhe->installEventFilter(new TFiltroEventos(this, [this](QObject*, QEvent* e) {
        if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove && e->type() != QEvent::Drop)
            return false;
        auto* d = static_cast<QDropEvent*>(e);
        const TDetalheInfo* info = Info(FSelectedDetail);
        const QStringList caminhos = Locais(d->mimeData());
        if (!info || info->Tipo != TDetalheTipo::tp360 || caminhos.isEmpty()) {
            e->ignore();
            return true;
        }
        d->acceptProposedAction();
        if (e->type() == QEvent::Drop) {
            const int codigo = FSelectedDetail->KeyValue().toInt();
            // After the drop has ended: the dialog runs a loop of its own.
            QTimer::singleShot(0, this, [this, caminhos, codigo] { Giro360DeArquivos(caminhos, codigo); });
        }
        return true;
    }));
}

void TPaginaDetalhes::acDetalhe360ArquivosExecute()
{
    if (!FSelecao->Padronizacao())
        return;
    PararAnimacao360();
    const QStringList arquivos = Arquivos::AbrirVarios(
        FiltroQuadros, this, u"Escolher as fotos do giro 360º"_s, TTipoArquivo::Quadros360);
    if (!arquivos.isEmpty())
        Giro360DeArquivos(arquivos, 0);
}

void TPaginaDetalhes::mnuDetalhe360ArquivosClick()
{
    const TDetalheInfo* info = Info(FSelectedDetail);
    if (!info || info->Tipo != TDetalheTipo::tp360)
        return;
    const int codigo = FSelectedDetail->KeyValue().toInt();
    PararAnimacao360();
    const QStringList arquivos = Arquivos::AbrirVarios(
        FiltroQuadros, this, u"Escolher as fotos do giro 360º"_s, TTipoArquivo::Quadros360);
    if (!arquivos.isEmpty())
        Giro360DeArquivos(arquivos, codigo);
}

int TPaginaDetalhes::Giro360DeArquivos(const QStringList& Caminhos, int Detalhe)
{
    TItemGaleria* pad = FSelecao->Padronizacao();
    if (!pad || Caminhos.isEmpty())
        return 0;
    PararAnimacao360();
    Giro360::TDestino destino{pad->Reference(), pad->KeyValue(), Giro360::DescricaoPadrao, Detalhe};
    QString pergunta;
    QString alvo = u"novo detalhe 360º de %1 / %2"_s.arg(pad->Reference(), pad->Titulo());
    if (Detalhe > 0) {
        TItemGaleria* tile = nullptr;
        for (TItemGaleria* t : std::as_const(FDetalhes))
            if (t->KeyValue().toInt() == Detalhe)
                tile = t;
        const QString titulo = tile ? tile->Titulo() : QString::number(Detalhe);
        alvo = u"substitui os quadros do detalhe \"%1\""_s.arg(titulo);
        // Only a detail that already shows pictures is asked about (a new one holds placeholders).
        const QByteArray semImagem = LoadResourceData(u"semimagem"_s);
        bool temFotos = false;
        if (tile == FSelectedDetail)
            for (const TFrame360* f : src360->findChildren<TFrame360*>())
                temFotos = temFotos || (!f->Stream().isEmpty() && f->Stream() != semImagem);
        else
            temFotos = true;
        if (temFotos)
            pergunta =
                u"O detalhe 360º \"%1\" já tem quadros. Deseja substituí-los pelos 25 quadros novos?"_s.arg(
                    titulo);
    }
    const QString origem =
        Caminhos.size() == 1 && QFileInfo(Caminhos.first()).isDir()
            ? u"Pasta %1 → %2"_s.arg(QDir::toNativeSeparators(Caminhos.first()), alvo)
            : u"%1 arquivo(s) de %2 → %3"_s.arg(Caminhos.size())
                  .arg(QDir::toNativeSeparators(QFileInfo(Caminhos.first()).absolutePath()), alvo);
    TfrmGiro360 dialogo(FGlobal, Caminhos, origem, destino, pergunta, window());
    dialogo.exec();
    const int codigo = dialogo.Codigo();
    if (codigo <= 0) {
        // A detail someone else removed meanwhile leaves the list as it is stored.
        if (Detalhe > 0)
            RecarregarDetalhes();
        return 0;
    }
    // The list as stored, with the detail shown.
    CarregarDetalhes(-1);
    for (TItemGaleria* t : std::as_const(FDetalhes))
        if (t->KeyValue().toInt() == codigo) {
            SelecionarDetalhe(t);
            break;
        }
    return codigo;
}
