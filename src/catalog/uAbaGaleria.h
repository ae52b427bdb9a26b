#pragma once
// TAbaGaleria: a grouping tab of the reference strip. Its face is a copy of the tab template
// (TFaceAba, "layAbaHorz" of the main window): a gradient panel rounded at the bottom with a
// caption ("lblText"), a check mark ("AbaCheck") and a divider ("RectDivisa"), found by name.
// Five colour schemes; a selected tab is opaque and shows its check mark and divider.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QLabel;
class QProgressBar;
class TItemGaleria;

enum class TAbaTipo { abHorizontal, abVertical };
enum class TTipoAbas { taLinha = 0, taColecao = 1, taGrupo = 2, taMarca = 3 };

// Grouping code / description of a reference tile for a grouping kind ("OUTROS" for an empty code).
QString CodigoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo);
QString DescricaoAgrupamento(const TItemGaleria* Item, TTipoAbas Tipo);

// The tab face and template: gradient fill, bottom corners of radius 15, no visible border.
class TFaceAba : public QWidget {
    Q_OBJECT
public:
    explicit TFaceAba(QWidget* parent = nullptr);
    // A new face with the same look and the same named parts.
    TFaceAba* Copiar(QWidget* parent) const;

    QColor GradienteInicio = QColor(0xFF00B9FF);
    QColor GradienteFim = QColor(0xFF007AFF);
    QColor CorBorda = QColor(0xFF007AFF);
    // Gradient direction: top-to-bottom (horizontal tabs) or from the left middle to the top right.
    bool Vertical = false;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

class TAbaGaleria : public QWidget {
    Q_OBJECT
public:
    // Copies Modelo (the window's template) as its face; without one, a default template is used.
    TAbaGaleria(QWidget* aOwner, TAbaTipo TipoAba, const TFaceAba* Modelo = nullptr);
    ~TAbaGaleria() override;

    QString Text() const { return FText; }
    void setText(const QString& Value);
    int ColorIndex() const { return FColorIndex; }
    void setColorIndex(int Value);
    QString Reference() const { return FReference; }
    void setReference(const QString& Value) { FReference = Value; }
    bool Selected() const { return FSelected; }
    // Changes the look; true also raises OnSelect (even when already selected).
    void setSelected(bool Value);
    TAbaTipo Tipo() const { return FTipo; }
    QColor Color() const;
    int FontSize() const;
    void setFontSize(int Value);
    double Opacity() const { return FOpacity; }

    // Scheme number 1..5 used for a ColorIndex (6 -> 1, 10 -> 5, 11 -> 1).
    static int Esquema(int ColorIndex);

    std::function<void(TAbaGaleria*)> OnSelect;

    TFaceAba* Face() const { return FMainLayout; }
    QLabel* LabelPart() const { return FLabelText; }
    QWidget* CheckPart() const { return FAbaCheck; }
    QWidget* DivisaPart() const { return FDivisa; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void LocalizarPartes(QWidget* Pai);

    TFaceAba* FMainLayout = nullptr;
    QLabel* FLabelText = nullptr;
    QString FText;
    int FColorIndex = 0;
    QString FReference;
    QWidget* FAbaCheck = nullptr;
    QWidget* FDivisa = nullptr;
    bool FSelected = false;
    TAbaTipo FTipo;
    QProgressBar* FProgress = nullptr;
    QGraphicsOpacityEffect* FEfeito = nullptr;
    double FOpacity = 1.0;
};

using TAbasGaleria = QList<TAbaGaleria*>;
