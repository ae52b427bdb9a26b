/*
 * Reads the missing thumbnails of the tiles in view, one batch at a time. Scrolling, resizing,
 * painting of the content and FaixaMudou lead to Agendar, whose timer runs Olhar from the event
 * loop; Olhar takes pending tiles from Proximos and hands their references to FBusca. Recebidas
 * fills the tiles and schedules another look, until nothing pending is near and the connection is
 * released. Reiniciar makes a batch under way stale, and Encerrar stops the work for good.
 */
#include "uMiniaturasFaixa.h"

#include "uBanco.h"
#include "uItemGaleria.h"
#include "uKvHorzScrollBox.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

TMiniaturasFaixa::TMiniaturasFaixa(TKvHorzScrollBox* Faixa, const QList<TItemGaleria*>* Tiles,
                                   std::function<TBuscaMiniaturas::TLocal()> Local, QObject* parent)
    : QObject(parent), FFaixa(Faixa), FTiles(Tiles), FLocal(std::move(Local))
{
    FTimer = new QTimer(this);
    FTimer->setSingleShot(true);
    // With a zero interval and the isActive test in Agendar, a burst of scroll and paint events
    // ends in a single look.
    FTimer->setInterval(0);
    connect(FTimer, &QTimer::timeout, this, &TMiniaturasFaixa::Olhar);
    QScrollBar* barra = FFaixa->horizontalScrollBar();
    FUltimaPosicao = barra->value();
    connect(barra, &QScrollBar::valueChanged, this, [this](int v) {
        if (v != FUltimaPosicao)
            FDirecao = v > FUltimaPosicao ? 1 : -1;
        FUltimaPosicao = v;
        Agendar();
    });
    FViewport = FFaixa->viewport();
    FViewport->installEventFilter(this);
    // Painting the tiles looks again too (the window may have reached its final size since).
    FConteudo = FFaixa->widget();
    if (FConteudo)
        FConteudo->installEventFilter(this);
}

TMiniaturasFaixa::~TMiniaturasFaixa() { Encerrar(); }

bool TMiniaturasFaixa::eventFilter(QObject* o, QEvent* e)
{
    if ((o == FViewport && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) ||
        (o == FConteudo && e->type() == QEvent::Paint))
        Agendar();
    return QObject::eventFilter(o, e);
}

void TMiniaturasFaixa::FaixaMudou()
{
    // With no direction, only the visible tiles are asked for until the user scrolls again.
    FDirecao = 0;
    FUltimaPosicao = FFaixa->horizontalScrollBar()->value();
    Agendar();
}

void TMiniaturasFaixa::Agendar()
{
    if (!FEncerrado && !FTimer->isActive())
        FTimer->start();
}

void TMiniaturasFaixa::Reiniciar()
{
    // FEmVoo stays set because the batch is still to be answered; Recebidas then sees the older
    // generation, drops the pictures and looks again.
    ++FGeracao;
    FLote.clear();
    FFalhaRelatada = false;
}

void TMiniaturasFaixa::Encerrar()
{
    FEncerrado = true;
    FTimer->stop();
    if (FBusca) {
        // Disconnected before closing, so signals emitted during the shutdown do not reach this
        // object.
        FBusca->disconnect(this);
        FBusca->Encerrar();
    }
    FEmVoo = false;
    FLiberando = false;
    FLote.clear();
}

bool TMiniaturasFaixa::Ocupado() const { return FEmVoo || FLiberando || FTimer->isActive(); }

void TMiniaturasFaixa::setLocal(const TBuscaMiniaturas::TLocal& Local)
{
    // Takes effect only before CriarBusca first runs, since FLocal is called just once, when
    // FBusca is made.
    FLocal = [Local] { return Local; };
}

// Visible tiles come first, then one more viewport width on the side being scrolled to. At
// position 1000 and width 800 that is 1000 to 1800, then 1800 to 2600 going right or 200 to 1000
// going left. The batch stops at TamanhoLote, and a tile straddling two ranges is taken once.
QList<TItemGaleria*> TMiniaturasFaixa::Proximos() const
{
    QList<TItemGaleria*> r;
    if (!FFaixa->isVisible() || !FFaixa->viewport()->isVisible())
        return r;
    const int largura = FFaixa->viewport()->width();
    const int inicio = FFaixa->ViewportPositionX();
    if (largura <= 0)
        return r;
    auto pegar = [&](int de, int ate, bool daDireita) {
        // The tiles shown are laid out left to right in list order.
        const qsizetype n = FTiles->size();
        for (qsizetype k = 0; k < n && r.size() < TBuscaMiniaturas::TamanhoLote; ++k) {
            // Going left, the list is walked backwards so the tiles nearest the view enter the
            // batch first.
            TItemGaleria* t = (*FTiles)[daDireita ? n - 1 - k : k];
            if (t->isHidden() || !t->MiniaturaPendente() || r.contains(t))
                continue;
            if (t->x() + t->width() > de && t->x() < ate)
                r.append(t);
        }
    };
    pegar(inicio, inicio + largura, false);
    if (FDirecao > 0)
        pegar(inicio + largura, inicio + 2 * largura, false);
    else if (FDirecao < 0)
        pegar(inicio - largura, inicio, true);
    return r;
}

void TMiniaturasFaixa::Olhar()
{
    if (FEncerrado || FEmVoo)
        return;
    const QList<TItemGaleria*> lote = Proximos();
    if (lote.isEmpty()) {
        // A connection made ahead by Preparar is kept while the strip is not yet on screen.
        if (FPreparada && !FFaixa->isVisible())
            return;
        FPreparada = false;
        // Nothing in view is left to read: the connection is not kept open for nothing.
        if (FBusca && FConectada) {
            FConectada = false;
            FLiberando = true;
            FBusca->Liberar();
        }
        return;
    }
    FPreparada = false;
    CriarBusca();
    QStringList codigos;
    FLote.clear();
    for (TItemGaleria* t : lote) {
        codigos << t->Reference();
        FLote << t;
    }
    // Remembered so that a Reiniciar during the read can be told from the answer.
    FGeracaoLote = FGeracao;
    FEmVoo = true;
    FConectada = true;
    FBusca->Buscar(codigos);
}

void TMiniaturasFaixa::CriarBusca()
{
    if (FBusca)
        return;
    FBusca = std::make_unique<TBuscaMiniaturas>(FLocal());
    connect(FBusca.get(), &TBuscaMiniaturas::Recebidas, this, &TMiniaturasFaixa::Recebidas);
    connect(FBusca.get(), &TBuscaMiniaturas::Falhou, this, &TMiniaturasFaixa::Falhou);
    connect(FBusca.get(), &TBuscaMiniaturas::Liberada, this, [this] { FLiberando = false; });
}

void TMiniaturasFaixa::Preparar(const QString& Conexao)
{
    if (FEncerrado) {
        // The connection was handed over to this object, so after Encerrar it is discarded here
        // instead of adopted.
        if (!Conexao.isEmpty())
            TKvConnection::Descartar(Conexao);
        return;
    }
    CriarBusca();
    if (Conexao.isEmpty())
        FBusca->Conectar();
    else
        FBusca->Adotar(Conexao);
    FConectada = true;
    FPreparada = true;
}

void TMiniaturasFaixa::Recebidas(const QStringList& Produtos, const QHash<QString, QByteArray>& Miniaturas)
{
    Q_UNUSED(Produtos);
    FEmVoo = false;
    // The guarded pointers turn null for tiles deleted while the read was under way.
    const QList<QPointer<TItemGaleria>> lote = std::exchange(FLote, {});
    if (FGeracaoLote == FGeracao) {
        for (const QPointer<TItemGaleria>& t : lote) {
            // A tile given a picture meanwhile (an import) keeps it.
            if (!t || !t->MiniaturaPendente())
                continue;
            const QByteArray dados = Miniaturas.value(t->Reference());
            // Setting the tile's own picture again clears its pending flag; otherwise Proximos
            // would keep choosing it and the looks would never end.
            if (dados.isEmpty())
                t->setBitmap(t->Bitmap());  // no thumbnail any more: the no-image picture stays
            else
                t->setThumbnailData(dados);
        }
    }
    Agendar();
}

void TMiniaturasFaixa::Falhou(const QStringList& Produtos, const QString& Mensagem)
{
    Q_UNUSED(Produtos);
    // No new look is scheduled here, so a lasting failure does not repeat in a loop.
    FEmVoo = false;
    FLote.clear();
    FConectada = false;  // the worker dropped the connection that failed
    // The tiles keep the no-image picture and are asked for again when the view changes.
    if (FFalhaRelatada || FEncerrado)
        return;
    // Later failures stay silent until Reiniciar clears the flag.
    FFalhaRelatada = true;
    throw TErroBanco(u"Não foi possível carregar as imagens das referências.\n%1"_s.arg(Mensagem));
}
