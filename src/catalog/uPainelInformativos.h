#pragma once
// The callout panel of the details page (the content of layDetalheInformativo: header
// "Informações", "Adicionar", "Remover" and the list listInformacoes) and the callouts it places
// on the detail picture imgDetalhe: creating, showing the stored ones, dragging with the right
// button, storing, removing and configuring them. The page hosts it and tells it which image
// detail is shown.
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <QHash>
#include <functional>

#include "uConfigurarInformativo.h"
#include "uInformativo.h"
#include "uInformativos.h"

class QListWidget;
class TdmGlobal;
class TKvButton;
class TKvImage;

class TPainelInformativos : public QWidget {
    Q_OBJECT
public:
    TPainelInformativos(TdmGlobal& Global, TKvImage* imgDetalhe, QWidget* parent = nullptr);
    ~TPainelInformativos() override;

    // COD_DT of the image detail shown, or -1 when none (callouts need one).
    std::function<int()> DetalheSelecionado;
    // After a write found the callout or its detail removed or changed by someone else (the user
    // was told): the page shows what is stored. Called once the handler that wrote has returned.
    std::function<void()> AoFalhar;

    // Standard width over the width the picture is drawn at; the last value while the picture has
    // no width (viewer hidden or minimised).
    double FatorZoomDetalhe();
    // X, Y: drawn pixels from the picture's top-left corner.
    TKvInformativo* CriarInformativo(int Codigo, int Alinhamento, const QString& Titulo, const QString& Texto,
                                     double Tamanho, double X, double Y, double LarguraCaixa,
                                     double AlturaCaixa, quint32 CorMarcador, quint32 CorCaixa,
                                     quint32 CorFonte, int FontSize);
    // Replaces the callouts by the stored ones of the detail (run once its picture is shown); the
    // second form takes the rows already read.
    void MostrarInformativos(int Detalhe);
    void MostrarInformativos(const QList<Informativos::TInformativoDados>& Linhas);
    // Stores one callout (a TKvInformativo).
    void AtualizarDetalheInfo(QObject* Info);
    // Frees every callout (and only the callouts) on the picture and empties the list.
    void LimparInformativos();
    // The picture changed or was resized: markers follow it; nothing is stored.
    void imgDetalheChange();

    void btAdicionarInfoClick();
    void btRemoverInfoClick();
    void listInformacoesDblClick();
    void InformativoMouseDown(TKvInformativo* Sender, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                              QPointF Pos);
    void InformativoDblClick(TKvInformativo* Sender);
    // Sender: imgDetalhe or a callout; Pos in the sender's coordinates.
    void DetalheMouseMove(QObject* Sender, Qt::MouseButtons Buttons, QPointF Pos);
    void DetalheMouseUp(QObject* Sender, Qt::MouseButton Button, QPointF Pos);

    QList<TKvInformativo*> Informativos() const;
    // Makes the callout with this code (COD_IF) the current one of the list, when it is there.
    bool SelecionarInformativo(int Codigo);
    TKvInformativo* Mover() const { return FMover; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Falhou();
    // Version (change stamp) of each stored callout shown, by code; a code not here is not stored yet.
    QHash<int, QString> FVersoes;
    // A place for a new marker of side Tamanho (standard scale) not covering another: Centro, or
    // the first free step from it.
    QPointF PosicaoLivre(QPointF Centro, double Tamanho) const;
    void Armazenar();
    void Conectar(TKvInformativo* Info);
    int Linha(TKvInformativo* Info) const;
    // The marker drawn at Pos (the picture's coordinates), the topmost; null when none.
    TKvInformativo* InformativoEm(QPointF Pos) const;

    TdmGlobal& FGlobal;
    TKvImage* imgDetalhe;
    QWidget* lblInformacoes;
    TKvButton* btAdicionarInfo;
    TKvButton* btRemoverInfo;
    QListWidget* listInformacoes;
    QPointer<TKvInformativo> FMover;
    QPointF FInfoPos;
    double FUltimoZoom = 1;
    QPointer<TfrmConfigurarInformativo> FConfiguracao;
};

// The text box height of a new callout: one line of its font inside the box's padding and border.
double AlturaCaixaPadrao(int FontSize);
