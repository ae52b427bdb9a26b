#pragma once
// TMiniaturasFaixa: reads the thumbnails of the reference strip's tiles as they come into view.
// A tile marked MiniaturaPendente gets its thumbnail when it is within the strip's view, or within
// one view's width ahead in the direction the user is scrolling; the tiles are asked for in the
// order the user will see them, one batch at a time, through a TBuscaMiniaturas (worker thread,
// connection of its own, closed again when nothing in view is left to read). A failed batch leaves its tiles
// as they are and is reported once, as an error thrown into the application's default error handling; the
// view changing tries again. User-interface thread only.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "uMiniaturas.h"

class QTimer;
class TItemGaleria;
class TKvHorzScrollBox;

class TMiniaturasFaixa : public QObject {
    Q_OBJECT
public:
    // Faixa: the strip (its content holds the tiles); Tiles: the strip's tiles in order; Local: where
    // the worker connects, asked when the first batch is needed.
    TMiniaturasFaixa(TKvHorzScrollBox* Faixa, const QList<TItemGaleria*>* Tiles,
                     std::function<TBuscaMiniaturas::TLocal()> Local, QObject* parent = nullptr);
    ~TMiniaturasFaixa() override;

    // The tiles shown changed (bucket, filter): look again, with no scrolling direction.
    void FaixaMudou();
    // Looks again at the view (coalesced: once per pass of the event loop).
    void Agendar();
    // Looks at the view now: asks for the next batch unless one is in flight.
    void Olhar();
    // The tiles are about to be recreated: answers of batches asked so far are dropped, and a
    // failure is reported again.
    void Reiniciar();
    // Ends the worker (a batch in flight is cancelled); nothing is asked or reported after it.
    void Encerrar();
    // The strip is about to be filled: the worker connects meanwhile, so the first screen's
    // thumbnails don't wait for a connection (or takes Conexao, an open catalog connection of
    // this thread's, by name). Kept until the strip is on screen.
    void Preparar(const QString& Conexao = QString());

    // A batch is in flight, a look at the view is due or the worker is closing its connection.
    bool Ocupado() const;
    // Where the worker connects, instead of the one Local gives (before the first batch).
    void setLocal(const TBuscaMiniaturas::TLocal& Local);
    TBuscaMiniaturas* Busca() const { return FBusca.get(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<TItemGaleria*> Proximos() const;
    void CriarBusca();
    void Recebidas(const QStringList& Produtos, const QHash<QString, QByteArray>& Miniaturas);
    void Falhou(const QStringList& Produtos, const QString& Mensagem);

    TKvHorzScrollBox* FFaixa;
    QObject* FViewport = nullptr;
    QObject* FConteudo = nullptr;
    const QList<TItemGaleria*>* FTiles;
    std::function<TBuscaMiniaturas::TLocal()> FLocal;
    std::unique_ptr<TBuscaMiniaturas> FBusca;
    QTimer* FTimer = nullptr;
    QList<QPointer<TItemGaleria>> FLote;  // the batch in flight
    bool FEmVoo = false;
    bool FConectada = false;  // batches were asked since the worker last closed its connection
    bool FLiberando = false;  // the worker is closing its connection
    bool FPreparada = false;  // connected by Preparar, no batch asked yet
    bool FEncerrado = false;
    bool FFalhaRelatada = false;
    int FGeracao = 0, FGeracaoLote = 0;
    int FUltimaPosicao = 0;
    int FDirecao = 0;  // -1 scrolling left, 1 right, 0 still
};
