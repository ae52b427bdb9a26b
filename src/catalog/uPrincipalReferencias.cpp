// The reference strip of the main window: loading, grouping tabs, filtering and selection.
#include "uPrincipal.h"

#include "uCargaReferencias.h"
#include "uCarregarReferencias.h"
#include "uCatalogo.h"
#include "uDMExterno.h"
#include "uDmGLobal.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"
#include "uMiniaturasFaixa.h"
#include "uPaginaDetalhes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <algorithm>
#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace {

// Lets the loading window repaint now and then (about every 30 ms) instead of after every row.
class TRespiro {
public:
    TRespiro() { FRelogio.start(); }
    void operator()(bool forcar = false)
    {
        if (forcar || FRelogio.elapsed() >= 30) {
            QCoreApplication::processEvents();
            FRelogio.restart();
        }
    }

private:
    QElapsedTimer FRelogio;
};
}

void TfrmGaleria::CarregarReferencias(TfrmCarregarReferencias* Janela)
{
    FCarregando = Janela;
    auto texto = [&](const QString& t) {
        if (FCarregando)
            FCarregando->Label8->setText(t);
    };
    auto progresso = [&](int maximo, int valor) {
        if (FCarregando) {
            if (maximo >= 0)
                FCarregando->prgReferencia->setMaximum(std::max(1, maximo));
            FCarregando->prgReferencia->setValue(valor);
        }
    };

    scrReferencia->hide();
    std::exception_ptr erro;
    try {
        TRespiro respiro;
        auto respirar = [&] { respiro(); };  // while rows are read or awaited
        // Rows read ahead serve when they come from this window's databases and no update script
        // ran since they were read (the schema or the data may have changed).
        std::unique_ptr<TCargaReferencias> carga = std::move(FCarga);
        TKvConnection* erp = FExterno->sqlConn;
        if (carga && (carga->ScriptsAntes() != FGlobal->ScriptsExecutados ||
                      carga->LocalCatalogo().Banco != FGlobal->sqlConn->DatabaseName ||
                      carga->LocalErp().Banco !=
                          (erp->Connected() ? erp->DatabaseName : FExterno->LocalSemAcesso().Banco)))
            carga.reset();
        texto(u"Carregando as referências..."_s);
        if (FCarregando)
            FCarregando->prgReferencia->setRange(0, 0);  // busy until the tiles are made
        TReferenciasCatalogo catalogo;
        if (carga && carga->Catalogo(catalogo, respirar)) {
            // The thumbnails are read on the connection the rows came on.
            FMiniaturas->Preparar(carga->AdotarCatalogo());
        } else {
            // The catalog is open: the thumbnail worker connects while the rest is read.
            FMiniaturas->Preparar();
            catalogo = LerReferenciasCatalogo(*FGlobal->sqlConn, respirar);
        }
        respiro(true);

        texto(u"Carregando as imagens..."_s);
        const int total = int(catalogo.Codigos.size());
        progresso(total, 0);
        // The new tiles first, while the ERP classification may still be on its way; the old ones
        // stay until everything is read. Tiles of references with a thumbnail read it when they
        // come into view; the others show the no-image picture.
        const QList<TItemGaleria*> antigos = std::exchange(FRefList, {});
        try {
            for (int k = 0; k < total; ++k) {
                TItemGaleria* item = AdicionarReferencia(catalogo.Codigos[k], catalogo.Textos[k], {}, {}, {},
                                                         {}, {}, {}, {}, {}, {}, QByteArray());
                item->setMiniaturaPendente(catalogo.ComMiniatura.contains(catalogo.Codigos[k]));
                if (k % 64 == 0) {
                    progresso(-1, k + 1);
                    respiro();
                }
            }
            progresso(-1, total);
            TClassificacoes classificacao;
            bool lida = carga && carga->Classificacoes(classificacao, respirar);
            if (lida && !erp->Connected()) {
                // The ERP connection the rows came on becomes the window's; its update scripts
                // run now, and rows read before a script ran are read again.
                const QString nome = carga->AdotarErp();
                if (!nome.isEmpty()) {
                    erp->DatabaseName = carga->LocalErp().Banco;
                    erp->UserName = carga->LocalErp().Usuario;
                    erp->Password = carga->LocalErp().Senha;
                    erp->Adotar(nome);
                }
                lida = carga->ScriptsAntes() == FGlobal->ScriptsExecutados;
            }
            if (!lida) {
                const QSet<QString> doCatalogo(catalogo.Codigos.cbegin(), catalogo.Codigos.cend());
                classificacao = LerClassificacoes(
                    *FExterno->sqlConn, [&] { return &doCatalogo; }, respirar);
            }
            const TClassificacaoReferencia semClassificacao;
            for (TItemGaleria* t : std::as_const(FRefList)) {
                const auto c = classificacao.constFind(t->Reference());
                AplicarClassificacao(t, c == classificacao.cend() ? semClassificacao : *c);
            }
        } catch (...) {
            qDeleteAll(FRefList);
            FRefList = antigos;
            throw;
        }
        FSelectedRef = nullptr;
        FMiniaturas->Reiniciar();
        qDeleteAll(antigos);
        if (!FAgrupamentoLido)
            LerAgrupamentoInicial();
    } catch (...) {
        erro = std::current_exception();
    }

    scrReferencia->show();
    if (FCarregando)
        FCarregando->close();
    FCarregando = nullptr;
    // Shown before the tabs are made (nothing is painted before this returns): the strip's view is
    // then known, and the first screen's thumbnails are asked for while the first reference is read.
    showMaximized();
    FPrimeiraTela = true;
    try {
        CriarAbasProduto();
    } catch (...) {
        if (!erro)
            erro = std::current_exception();
    }
    FPrimeiraTela = false;
    emit ReferenciasCarregadas();
    if (erro)
        std::rethrow_exception(erro);
}

void TfrmGaleria::AplicarClassificacao(TItemGaleria* Item, const TClassificacaoReferencia& c)
{
    Item->setLinha(c.Linha);
    Item->setLinhaDescr(c.LinhaDescr);
    Item->setGrupo(c.Grupo);
    Item->setGrupoDescr(c.GrupoDescr);
    Item->setColecao(c.Colecao);
    Item->setColecaoDescr(c.ColecaoDescr);
    Item->setMarca(c.Marca);
    Item->setMarcaDescr(c.MarcaDescr);
    Item->setEmLinha(c.EmLinha);
    if (c.EmLinha == u"A"_s)
        Item->setMsg(u"Fora de Linha em Estoque"_s);
    else if (c.EmLinha == u"N"_s)
        Item->setMsg(u"Fora de Linha"_s);
    else
        Item->setMsg(QString());
}

TItemGaleria* TfrmGaleria::AdicionarReferencia(const QString& Codigo, const QString& Descricao,
                                               const QString& Linha, const QString& LinhaDescricao,
                                               const QString& Grupo, const QString& GrupoDescricao,
                                               const QString& Colecao, const QString& ColecaoDescricao,
                                               const QString& Marca, const QString& MarcaDescricao,
                                               const QString& EmLinhaFlag,
                                               std::optional<QByteArray> Thumbnail)
{
    auto* item = new TItemGaleria(layFotos);
    item->hide();
    item->move(0, 0);
    item->setTitulo(Codigo);
    item->setReference(Codigo);
    item->OnClick = [this](TItemGaleria* t) { SelecionarReferencia(t); };
    item->setText(Descricao);
    AplicarClassificacao(item, {Linha, LinhaDescricao, Grupo, GrupoDescricao, Colecao, ColecaoDescricao,
                                Marca, MarcaDescricao, EmLinhaFlag});

    if (!Thumbnail) {
        TKvQuery& q = FGlobal->sqlThumbRef;
        q.Close();
        q.SetParam(u"PRODUTO"_s, Codigo);
        q.Open();
        Thumbnail = q.IsEmpty() ? QByteArray() : q.AsBytes(u"THUMB_PP"_s);
        q.Close();
    }
    item->setBitmapReserva(FThumbSemImage);
    if (Thumbnail->isEmpty())
        item->setBitmap(FThumbSemImage);
    else
        item->setThumbnailData(*Thumbnail);
    FRefList.append(item);
    return item;
}

void TfrmGaleria::CriarAbasProduto(const QString& Default)
{
    // Layout updates of the tab strip are suspended until the end, also on error.
    struct TSuspensao {
        QWidget* w;
        explicit TSuspensao(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
        ~TSuspensao() { w->setUpdatesEnabled(true); }
    } suspensao(scrAbasHorz);

    if (FSelectedTab)
        FSelectedTab->setSelected(false);
    FSelectedTab = nullptr;
    for (TAbaGaleria* a : std::as_const(FAbas))
        delete a;
    FAbas.clear();

    struct TAgrupamento {
        QString Codigo, Descricao;
    };
    QList<TAgrupamento> buckets;
    QSet<QString> vistos;
    for (const TItemGaleria* t : std::as_const(FRefList)) {
        const QString codigo = CodigoAgrupamento(t, FTipoAbas);
        if (vistos.contains(codigo))
            continue;
        vistos.insert(codigo);
        buckets.append({codigo, DescricaoAgrupamento(t, FTipoAbas)});
    }
    // Ordinal, case-sensitive comparison by UTF-16 code units; equal descriptions keep their order.
    std::stable_sort(buckets.begin(), buckets.end(),
                     [](const TAgrupamento& a, const TAgrupamento& b) { return a.Descricao < b.Descricao; });

    int x = 6;
    for (int j = 0; j < buckets.size(); ++j) {
        auto* aba = new TAbaGaleria(layAbas, TAbaTipo::abHorizontal, layAbaHorz);
        aba->setObjectName(u"aba%1"_s.arg(j));
        aba->setGeometry(x, 3, 250, 32);
        x += 250 + 10;
        aba->setText(buckets[j].Descricao);
        aba->setColorIndex(j + 1);
        aba->setReference(buckets[j].Codigo);
        aba->OnSelect = [this](TAbaGaleria* a) { SelecionarAba(a); };
        aba->setAttribute(Qt::WA_TransparentForMouseEvents);
        aba->grabGesture(Qt::PanGesture);
        aba->show();
        FAbas.append(aba);
    }
    layAbas->resize(std::max(x - 4, 0), 35);

    if (FAbas.isEmpty())
        return;
    if (Default.isEmpty()) {
        FAbas.first()->setSelected(true);
    } else {
        for (TAbaGaleria* a : std::as_const(FAbas)) {
            if (a->Reference() == Default) {
                FSelectedTab = a;
                a->setSelected(true);
                break;
            }
        }
    }
    if (!FSelectedTab)
        FAbas.first()->setSelected(true);
}

void TfrmGaleria::SelecionarAba(TAbaGaleria* Aba)
{
    if (FSelectedTab && FSelectedTab != Aba) {
        FSelectedTab->setSelected(false);
        if (FSelectedRef)
            FSelectedRef->setSelected(false);
    }
    FSelectedTab = Aba;

    // Bring the tab into view.
    const int offset = scrAbasHorz->ViewportPositionX();
    const int largura = scrAbasHorz->viewport()->width();
    const int esquerda = Aba->x();
    const int direita = Aba->x() + Aba->width();
    if (esquerda < offset)
        scrAbasHorz->setViewportPositionX(esquerda - 10);
    else if (direita > offset + largura)
        scrAbasHorz->setViewportPositionX(direita + 10 - largura);

    // The tab's tiles first. As the window first shows, their thumbnails are asked for at once and
    // travel while the selection reads (otherwise the strip looks once the events are handled).
    FFilterOption = Aba->Reference();
    FiltrarReferencias();
    if (FPrimeiraTela)
        FMiniaturas->Olhar();
    for (TItemGaleria* t : std::as_const(FRefList)) {
        if (CodigoAgrupamento(t, FTipoAbas) == FFilterOption) {
            SelecionarReferencia(t);
            break;
        }
    }
}

void TfrmGaleria::FiltrarReferencias()
{
    // Repainting waits until the row is rebuilt (also on error); tiles that stay keep their picture.
    struct TSuspensao {
        QWidget* w;
        explicit TSuspensao(QWidget* x) : w(x) { w->setUpdatesEnabled(false); }
        ~TSuspensao() { w->setUpdatesEnabled(true); }
    } suspensao(scrReferencia);

    int x = 0;
    for (TItemGaleria* t : std::as_const(FRefList)) {
        const bool mostrar =
            CodigoAgrupamento(t, FTipoAbas) == FFilterOption && (!FApenasEmLinha || t->EmLinha() == u"S"_s);
        // Only tiles that change are touched: hiding a hidden tile still costs its parent work,
        // and a catalogue has thousands of them.
        if (mostrar) {
            if (t->pos() != QPoint(x, 0))
                t->move(x, 0);
            if (t->isHidden())
                t->show();
            x += t->width();
        } else if (!t->isHidden()) {
            t->hide();
        }
    }
    layFotos->resize(x, layFotos->height());
    FMiniaturas->FaixaMudou();
}

bool TfrmGaleria::BuscandoMiniaturas() const { return FMiniaturas->Ocupado(); }

QList<TItemGaleria*> TfrmGaleria::ReferenciasVisiveis() const
{
    QList<TItemGaleria*> r;
    for (TItemGaleria* t : FRefList)
        if (!t->isHidden())
            r.append(t);
    std::stable_sort(r.begin(), r.end(),
                     [](const TItemGaleria* a, const TItemGaleria* b) { return a->x() < b->x(); });
    return r;
}

void TfrmGaleria::SelecionarReferencia(TItemGaleria* Item)
{
    FPaginaDetalhes->PararAnimacao360();
    if (FSelectedRef && FSelectedRef != Item)
        FSelectedRef->setSelected(false);
    FSelectedRef = Item;
    Item->setSelected(true);
    emit ReferenciaSelecionada(Item);
    if (paginas->currentWidget() == pgCaixas)
        CarregarCaixas();
}

void TfrmGaleria::scrAbasHorzMouseUp(QPointF Pos)
{
    const double x = scrAbasHorz->ViewportPositionX() + Pos.x();
    for (TAbaGaleria* a : std::as_const(FAbas)) {
        if (a->x() <= x && x <= a->x() + a->width() && Pos.y() <= a->y() + a->height()) {
            if (a != FSelectedTab)
                a->setSelected(true);
            return;
        }
    }
}
