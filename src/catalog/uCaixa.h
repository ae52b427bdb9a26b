#pragma once
// The boxes page's two controls: TCaixa, the 100 x 50 tile of one packing box, and TGradeLayout,
// one size grid row of a box made of TGradeCol columns (a size title over a whole-number quantity).
// A grid row is "selected" exactly while one of its quantity boxes holds the window's focus.
// Quantities are 64-bit whole numbers within the range the ERP column holds; the columns of a row
// widen together so every digit of the longest quantity shows. User-interface thread only.
#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

#include "uDMExterno.h"

class QGraphicsDropShadowEffect;
class QLabel;
class TGradeLayout;

class TCaixa : public QWidget {
    Q_OBJECT
public:
    explicit TCaixa(QWidget* parent = nullptr);

    QString Text() const { return FText; }
    void setText(const QString& Value);  // also the label
    QColor BorderColor() const { return FBorderColor; }
    void setBorderColor(QColor Value);
    QColor SelectedColor() const { return FSelectedColor; }
    void setSelectedColor(QColor Value);
    QColor Color() const { return FColor; }
    void setColor(QColor Value);
    int Codigo() const { return FCodigo; }  // COD_PG
    void setCodigo(int Value) { FCodigo = Value; }
    bool Selected() const { return FSelected; }
    // true: the selected fill, then OnSelect (every time); false: the plain fill, nothing fired.
    void setSelected(bool Value);
    TCaixaInfo& Info() { return FInfo; }
    const TCaixaInfo& Info() const { return FInfo; }
    void setInfo(const TCaixaInfo& Value) { FInfo = Value; }

    std::function<void(TCaixa*)> OnSelect;

    QColor Fill() const { return FSelected ? FSelectedColor : FColor; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QGraphicsDropShadowEffect* FShadow = nullptr;
    QLabel* FLabel = nullptr;
    QString FText;
    QColor FBorderColor{0xFF314B6A};
    QColor FSelectedColor{0xFFB9CFF3};
    QColor FColor{0xFF8FAACB};
    int FCodigo = 0;
    bool FSelected = false;
    TCaixaInfo FInfo;
};

// The quantity box of a column: a whole number within [Minimo, Maximo]; a sign only when the range
// has negative numbers. Anything else typed or pasted is refused and the user is told why
// (Mensagens::Informacao, once the keystroke is over); nothing is cut. Reports focus in and out.
class TQuantidadeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQuantidadeEdit(QWidget* parent = nullptr);
    std::function<void()> OnEnter, OnExit;

    void setFaixa(qint64 Minimo, qint64 Maximo);
    qint64 Minimo() const { return FMinimo; }
    qint64 Maximo() const { return FMaximo; }
    qint64 value() const { return FValor; }
    // Shows Value (held to the range); ValorMudou is not emitted.
    void setValue(qint64 Value);

signals:
    // The user typed a new valid quantity.
    void ValorMudou(qint64 Valor);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void TextoEditado(const QString& Texto);
    void Recusar(const QString& Texto);

    qint64 FMinimo = -9'999'999'999'999;  // NUMERIC(15,2) until told
    qint64 FMaximo = 9'999'999'999'999;
    qint64 FValor = 0;
    bool FAvisoPendente = false;
};

class TGradeCol : public QWidget {
    Q_OBJECT
public:
    TGradeCol(QWidget* parent, int Altura);

    QString Title() const { return FTitle; }
    void setTitle(const QString& Value);  // also the label
    double Quantidade() const;            // 0 without a quantity box
    void setQuantidade(double Value);
    void setFaixa(qint64 Minimo, qint64 Maximo);
    // The width that shows the quantity's every digit (at least Largura).
    int LarguraNecessaria(int Largura) const;
    void setFocus();  // the column, then its quantity box

    std::function<void(TGradeCol*)> OnChange;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void EditChange();
    void EditEnter();
    void EditExit();
    TGradeLayout* Linha() const;

    QWidget* FTitleRect = nullptr;
    TQuantidadeEdit* FEdit = nullptr;
    QWidget* FValueRect = nullptr;
    QLabel* FTitleLabel = nullptr;
    QString FTitle;
};

class TGradeLayout : public QWidget {
    Q_OBJECT
public:
    // Sender (the row), Numero (the size) and Quantidade (the new quantity).
    using TGradeChangeEvent = std::function<void(TGradeLayout*, const QString&, double)>;

    explicit TGradeLayout(QWidget* parent = nullptr);

    int ColWidth() const { return FColWidth; }
    void setColWidth(int Value) { FColWidth = Value; }
    const TNumeracao& Numeracao() const { return FNumeracao; }
    TNumeracao& Numeracao() { return FNumeracao; }
    // The quantities the columns accept (set before setNumeracao).
    void setFaixa(qint64 Minimo, qint64 Maximo);
    void setNumeracao(const TNumeracao& Value);  // rebuilds the columns
    // The width the columns need: the row is never narrower.
    int LarguraMinima() const;
    // Widens (or narrows back to ColWidth) every column to show the longest quantity.
    void AjustarColunas();
    int Ordem() const { return FOrdem; }
    void setOrdem(int Value) { FOrdem = Value; }
    bool Selected() const { return FSelected; }
    void setSelected(bool Value);
    void setFocus();  // the row, then the first column's quantity box
    void ColChange(TGradeCol* Col);

    const QList<TGradeCol*>& ColList() const { return FColList; }
    TGradeChangeEvent OnChange;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<TGradeCol*> FColList;
    int FColWidth = 50;
    int FLarguraColuna = 50;  // ColWidth or wider, for the longest quantity
    qint64 FMinimo = -9'999'999'999'999;
    qint64 FMaximo = 9'999'999'999'999;
    TNumeracao FNumeracao;
    int FOrdem = 0;
    bool FSelected = false;
};
