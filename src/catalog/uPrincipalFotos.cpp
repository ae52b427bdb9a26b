// The photos page: the variant column of the selected reference, the selected variant's photo and
// the variant menu (remove photo, hide or publish, copy the photo to variants without one). The
// image intake and the picture menu are in uPrincipalFotosImportar.cpp.
#include "uPrincipal.h"

#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uImagens.h"
#include "uItemGaleria.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uResources.h"
#include "uServicos.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Reads the bytes as Latin-1, so it suits plain ASCII text such as SQL, field names and object
// names. Accented texts shown to the user go through QStringLiteral instead: in a UTF-8 source,
// "ã" is two bytes and would come out of here as two characters.
QString L(const char* t) { return QString::fromLatin1(t); }

// Runs a handler for the events of the objects it is installed on; a child of the window.
class TFiltroEventos : public QObject {
public:
    TFiltroEventos(QObject* parent, std::function<bool(QObject*, QEvent*)> f)
        : QObject(parent), F(std::move(f))
    {
    }

protected:
    // The handler's result decides the event's fate: true ends it here, false lets it go on to the
    // watched object. F must hold a function, since calling an empty std::function throws.
    bool eventFilter(QObject* o, QEvent* e) override { return F(o, e); }

private:
    std::function<bool(QObject*, QEvent*)> F;
};

// The two texts differ only in the final full stop. This one is set while the column loads, the
// other when the user hides a variant; popupPadronPopup only asks whether the message is empty, so
// both count as hidden.
const QString MsgOcultaCarga = QStringLiteral("Não exibe no catálogo.");
const QString MsgOculta = QStringLiteral("Não exibe no catálogo");

bool MesmaImagem(const QImage& a, const QImage& b)
{
    // The size test comes first because it is cheap and settles most differences without touching
    // pixels. Both sides are then brought to one pixel format, so the same picture held in two
    // formats still compares equal.
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}
}

// The full-size placeholder photo, decoded once.
const QImage& SemImagemPadronizacao()
{
    static const QImage img = LoadBitmapFromResource(QStringLiteral("semimagem"));
    return img;
}

void TfrmGaleria::CriarPaginaFotos()
{
    // CarregarPadronizacao casts the layout of layPadron back to QVBoxLayout and inserts tiles
    // into it, so this method has to run before the first reference is loaded. It should run once:
    // a second call would add the menu entries and connections again.
    auto* lay = new QVBoxLayout(layPadron);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->setAlignment(Qt::AlignTop);
    srcPadron->setWidgetResizable(true);
    imagemProduto->setBitmap(SemImagemPadronizacao());

    // The picture menu.
    mnuImportar = popupImagem->addAction(QStringLiteral("Abrir"));
    mnuImportar->setObjectName(L("mnuImportar"));
    mnuSalvarImagem = popupImagem->addAction(QStringLiteral("Salvar"));
    mnuSalvarImagem->setObjectName(L("mnuSalvarImagem"));
    popupImagem->addSeparator();
    mnuCopiar = popupImagem->addAction(QStringLiteral("Copiar"));
    mnuCopiar->setObjectName(L("mnuCopiar"));
    mnuColar = popupImagem->addAction(QStringLiteral("Colar"));
    mnuColar->setObjectName(L("mnuColar"));
    connect(mnuImportar, &QAction::triggered, this, [this] { mnuImportarClick(); });
    connect(mnuSalvarImagem, &QAction::triggered, this, [this] { mnuSalvarImagemClick(); });
    connect(mnuCopiar, &QAction::triggered, this, [this] { mnuCopiarClick(); });
    connect(mnuColar, &QAction::triggered, this, [this] { mnuColarClick(); });

    // Double click and context menu of the photo area.
    auto* filtro = new TFiltroEventos(this, [this](QObject* o, QEvent* e) {
        auto* alvo = qobject_cast<QWidget*>(o);
        if (e->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            imagemProdutoDblClick(o);
            return true;
        }
        if (e->type() == QEvent::ContextMenu && alvo) {
            // The target has to be recorded before the menu opens, because the menu handlers take
            // the picture to work on from FPopupImagemAlvo.
            popupImagemPopup(alvo);
            popupImagem->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        return false;
    });
    imagemProduto->installEventFilter(filtro);

    // The variant menu on the empty part of the column (tiles open it themselves).
    for (QWidget* w : {static_cast<QWidget*>(srcPadron), layPadron}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this, [this, w](const QPoint& p) {
            // No tile is meant here, so the entries that act on one variant (remove, hide,
            // publish) are switched off, while copying the selected variant's photo stays
            // possible.
            popupPadronPopup(nullptr);
            popupPadron->popup(w->mapToGlobal(p));
        });
    }

    connect(acRemoverImagem, &QAction::triggered, this, [this] { acRemoverImagemExecute(); });
    // Hiding and publishing share one handler, which tells them apart by the action it receives.
    // Each connection therefore passes its own action.
    connect(acOcultarZivovero, &QAction::triggered, this,
            [this] { acOcultarZivoveroExecute(acOcultarZivovero); });
    connect(acExibirZivovero, &QAction::triggered, this,
            [this] { acOcultarZivoveroExecute(acExibirZivovero); });
    connect(acCopiarImagemPadronizacao, &QAction::triggered, this,
            [this] { acCopiarImagemPadronizacaoExecute(); });

    // A statement text that is already set is kept. The update touches only rows of the product
    // whose IMAGEM_PP is null: with photos on variants 1 and 3 and none on 2, copying from 1
    // changes 2 alone. Picture and thumbnail travel together, so the tile and the large photo
    // agree.
    if (FGlobal->sqlCopiarImagem.SQL.isEmpty())
        FGlobal->sqlCopiarImagem.SQL =
            L("UPDATE PADRONIZ_PRODUTO SET "
              "IMAGEM_PP = (SELECT S.IMAGEM_PP FROM PADRONIZ_PRODUTO S WHERE S.PRODUTO_PP = :PRODUTO AND "
              "S.PADRONIZ_PP = :PADRON), "
              "THUMB_PP = (SELECT S.THUMB_PP FROM PADRONIZ_PRODUTO S WHERE S.PRODUTO_PP = :PRODUTO AND "
              "S.PADRONIZ_PP = :PADRON) "
              "WHERE PRODUTO_PP = :PRODUTO AND IMAGEM_PP IS NULL");
}

void TfrmGaleria::CarregarPadronizacao(const QString& Referencia)
{
    // SelecionarPadronizacao writes to the tile in FSelectedPad, so the pointer is cleared before
    // the tiles are deleted. With no rows for the reference it stays null and the placeholder set
    // below remains.
    FSelectedPad = nullptr;
    imagemProduto->setBitmap(SemImagemPadronizacao());
    if (FPadronList.contains(FPopupItem))
        FPopupItem = nullptr;
    // The list is emptied before the tiles are destroyed, so code that runs during the deletion
    // finds no dead pointers in FPadronList.
    const QList<TItemGaleria*> antigos = FPadronList;
    FPadronList.clear();
    qDeleteAll(antigos);

    TKvQuery& q = FGlobal->sqlPadronizacao;
    q.Close();
    q.SetParam(L("PRODUTO"), Referencia);
    q.Open();
    AplicarLayoutInicial();
    FPadronList.reserve(q.RecordCount());
    auto* lay = static_cast<QVBoxLayout*>(layPadron->layout());
    int n = 0;
    for (q.First(); !q.Eof(); q.Next(), ++n) {
        const QString padron = q.AsString(L("PADRONIZ_PP"));
        auto* item = new TItemGaleria(layPadron);
        item->setFixedHeight(100);
        item->setTitulo(FExterno->PadronizacaoDescricao(Referencia, padron));
        item->OnClick = [this](TItemGaleria* t) { SelecionarPadronizacao(t); };
        item->setReference(Referencia);
        item->setKeyValue(padron);
        item->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(item, &QWidget::customContextMenuRequested, this, [this, item](const QPoint& p) {
            popupPadronPopup(item);
            popupPadron->popup(item->mapToGlobal(p));
        });
        // Only the value N marks the variant as hidden. S, an empty value or null leave the
        // message empty, which the variant menu reads as shown in the catalog.
        item->setMsg(q.AsString(L("ENVIAR_ZIVOVERO_PP")) == L("N") ? MsgOcultaCarga : QString());
        item->setBitmapReserva(FThumbSemImage);
        if (q.IsNull(L("THUMB_PP")))
            item->setBitmap(FThumbSemImage);
        else
            item->setThumbnailData(q.AsBytes(L("THUMB_PP")));
        lay->insertWidget(n, item);
        item->show();
        FPadronList.append(item);
        // The first variant is selected as soon as its tile is in the list, while the rows are
        // still being read. This works because the photo is read through sqlImagemPad, a different
        // query from the one driving this loop.
        if (n == 0)
            SelecionarPadronizacao(item);
    }
    q.Close();
}

void TfrmGaleria::SelecionarPadronizacao(TItemGaleria* Item)
{
    // Whatever happens while reading the photo, the details page follows the selected variant.
    struct TFinalmente {
        TfrmGaleria* j;
        ~TFinalmente()
        {
            if (j->paginas->currentWidget() == j->pgDetalhes)
                j->CarregarDetalhes(0);
        }
    } finalmente{this};

    PararAnimacao360();
    if (FSelectedPad && FSelectedPad != Item)
        FSelectedPad->setSelected(false);
    FSelectedPad = Item;
    Item->setSelected(true);
    // The label prefers the reference selected in the strip and falls back to the tile's own when
    // none is selected. Reference 1020, variant 3 titled Azul gives "1020 / 3 - Azul".
    const QString referencia = FSelectedRef ? FSelectedRef->Reference() : Item->Reference();
    lblReferencia->setText(referencia + L(" / ") + Item->KeyValue() + L(" - ") + Item->Titulo());
    lblReferencia->adjustSize();

    TKvQuery& q = FGlobal->sqlImagemPad;
    q.Close();
    q.SetParam(L("PRODUTO"), Item->Reference());
    q.SetParam(L("PADRON"), Item->KeyValue());
    q.Open();
    // The bytes are copied out before the query closes. A missing row gives an empty array, which
    // skips decoding and ends at the placeholder just as an empty photo does.
    const QByteArray dados = q.IsEmpty() ? QByteArray() : q.AsBytes(L("IMAGEM_PP"));
    q.Close();
    // Bytes another program stored that are not a whole picture show the placeholder.
    QImage foto;
    if (!dados.isEmpty()) {
        // Only EImagemInvalida is absorbed, leaving foto null. Other exceptions, such as one from
        // the database, go on to the caller.
        try {
            foto = LerImagemDeDados(dados, QStringLiteral("foto da padronização"));
        } catch (const EImagemInvalida&) {
        }
    }
    if (foto.isNull())
        imagemProduto->setBitmap(SemImagemPadronizacao());
    else
        imagemProduto->setBitmap(std::move(foto));
}

void TfrmGaleria::AtualizarPadronizacoes()
{
    // Goes through the normal selection of the reference, so whatever listens to
    // ReferenciaSelecionada is refreshed too. Without a selected reference nothing happens.
    if (FSelectedRef)
        SelecionarReferencia(FSelectedRef);
}

void TfrmGaleria::popupPadronPopup(TItemGaleria* Item)
{
    // The actions carry no tile, so their handlers find the clicked one here. This method
    // therefore has to run before the menu is shown.
    FPopupItem = Item;
    auto mostrar = [](QAction* a, bool v) {
        a->setVisible(v);
        a->setEnabled(v);
    };
    mostrar(acRemoverImagem, Item != nullptr);
    // The tile's message doubles as the hidden flag: empty offers hiding, any text offers
    // publishing. Exactly one of the two entries is visible for a tile, and neither without one.
    mostrar(acOcultarZivovero, Item && Item->Msg().isEmpty());
    mostrar(acExibirZivovero, Item && !Item->Msg().isEmpty());
    mostrar(acImportarPadronizacoes, true);
    bool temFoto = false;
    if (FSelectedPad) {
        // Copying starts from the selected variant, which need not be the one that was
        // right-clicked. A tile without a photo carries the no-image picture, so its pixels are
        // compared with that picture to decide whether there is a photo to copy.
        const QImage thumb = FSelectedPad->Bitmap();
        temFoto = !thumb.isNull() && !MesmaImagem(thumb, FThumbSemImage);
    }
    mostrar(acCopiarImagemPadronizacao, temFoto);
    mostrar(acExcluirPadronizacoesBloqueadas, true);
}

void TfrmGaleria::acRemoverImagemExecute()
{
    TItemGaleria* item = FPopupItem;
    // The column may have been rebuilt since the menu opened. The search compares pointers only,
    // so it does not touch a tile that is gone.
    if (!item || !FPadronList.contains(item))
        return;
    if (!Mensagens::Pergunta(QStringLiteral("Deseja apagar a imagem dessa padronização?."), this))
        return;
    TKvQuery q(FGlobal->sqlConn, L("UPDATE PADRONIZ_PRODUTO SET THUMB_PP = NULL, IMAGEM_PP = NULL, "
                                   "DT_ALTER_PP = CURRENT_TIMESTAMP WHERE PRODUTO_PP = :PRODUTO AND "
                                   "PADRONIZ_PP = :PADRON"));
    q.SetParam(L("PRODUTO"), item->Reference());
    q.SetParam(L("PADRON"), item->KeyValue());
    q.ExecSQL();
    item->setBitmap(FThumbSemImage);
    // The strip shows the first variant's thumbnail for the whole reference. Removing the photo at
    // index 0 therefore changes the strip tile as well; at index 1 only the variant's own tile
    // changes.
    if (item == FPadronList.first() && FSelectedRef && FSelectedRef->Reference() == item->Reference())
        FSelectedRef->setBitmap(FThumbSemImage);
    // Selecting the tile again rereads the row, which now has no photo, and so brings the
    // placeholder into the large picture.
    if (item == FSelectedPad)
        SelecionarPadronizacao(item);
}

void TfrmGaleria::acOcultarZivoveroExecute(QObject* Sender)
{
    TItemGaleria* item = FPopupItem;
    if (!item || !FPadronList.contains(item))
        return;
    const bool ocultar = Sender == acOcultarZivovero;
    const QString valor = ocultar ? L("N") : L("S");
    TKvQuery q(FGlobal->sqlConn, L("UPDATE PADRONIZ_PRODUTO SET ENVIAR_ZIVOVERO_PP = :VALOR, "
                                   "DT_ALTER_PP = CURRENT_TIMESTAMP WHERE PRODUTO_PP = :PRODUTO AND "
                                   "PADRONIZ_PP = :PADRON"));
    q.SetParam(L("VALOR"), valor);
    q.SetParam(L("PRODUTO"), item->Reference());
    q.SetParam(L("PADRON"), item->KeyValue());
    q.ExecSQL();
    // The database carries a changed flag over to the variant's details, but not a first value
    // written over an empty one (a comparison with null is never true): details that still
    // differ get the value here. Details already equal are left untouched.
    TKvQuery d(FGlobal->sqlConn,
               L("UPDATE DETALHE SET ENVIAR_ZIVOVERO_DT = :VALOR WHERE PROD_DT = :PRODUTO AND "
                 "PADRONIZ_DT = :PADRON AND ENVIAR_ZIVOVERO_DT IS DISTINCT FROM :VALOR"));
    d.SetParam(L("VALOR"), valor);
    d.SetParam(L("PRODUTO"), item->Reference());
    d.SetParam(L("PADRON"), item->KeyValue());
    d.ExecSQL();
    // The message is set after both updates, so an exception in either leaves the tile as it was.
    // It also decides which entry the menu offers next time.
    item->setMsg(ocultar ? MsgOculta : QString());
}

void TfrmGaleria::acCopiarImagemPadronizacaoExecute()
{
    if (!FSelectedPad)
        return;
    if (!Mensagens::Pergunta(
            QStringLiteral("As padronizações sem imagem ficarão com a mesma foto da padronização "
                           "selecionada, deseja copiar?"),
            this))
        return;
    CopiarImagemPadron(FSelectedPad->Reference(), FSelectedPad->KeyValue());
    // Several variants may have received the photo, so the whole reference is selected again
    // rather than single tiles being patched.
    if (FSelectedRef)
        SelecionarReferencia(FSelectedRef);
}

void TfrmGaleria::CopiarImagemPadron(const QString& Produto, const QString& Padron)
{
    TKvQuery& q = FGlobal->sqlCopiarImagem;
    // The statement object is shared and kept between calls, so values from an earlier copy are
    // dropped first.
    q.ClearParams();
    q.SetParam(L("PRODUTO"), Produto);
    q.SetParam(L("PADRON"), Padron);
    q.ExecSQL();
}
