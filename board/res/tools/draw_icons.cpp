// Draws the board program's icons as PNG files into the directory given as the only argument.

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include <functional>

namespace {

const QColor outline(60, 60, 60);
const QColor lightSquare(238, 222, 190);
const QColor darkSquare(150, 105, 70);
const QColor red(220, 40, 40);
const QColor darkRed(130, 15, 15);
const QColor blue(40, 80, 220);
const QColor darkBlue(15, 30, 120);

// A board of n x n squares inside a one-pixel frame; the top-left square is light. The frame
// lies on the outer pixels of `area`, so the squares stay whole pixels when they fit.
void drawBoard(QPainter& p, const QRectF& area, int n) {
    const QRectF inner = area.adjusted(1, 1, -1, -1);
    const double side = inner.width() / n;
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row) {
            const QRectF square(inner.x() + col * side, inner.y() + row * side, side, side);
            p.fillRect(square, (col + row) % 2 ? darkSquare : lightSquare);
        }
    }
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area.adjusted(0.5, 0.5, -0.5, -0.5));
}

QPointF squareCentre(const QRectF& area, int n, int col, int row) {
    const QRectF inner = area.adjusted(1, 1, -1, -1);
    const double side = inner.width() / n;
    return inner.topLeft() + QPointF((col + 0.5) * side, (row + 0.5) * side);
}

void drawDisc(QPainter& p, const QPointF& centre, double radius, const QColor& fill,
              const QColor& rim) {
    QRadialGradient shine(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    shine.setColorAt(0, fill.lighter(150));
    shine.setColorAt(1, fill);
    p.setPen(QPen(rim, 1));
    p.setBrush(shine);
    p.drawEllipse(centre, radius - 0.5, radius - 0.5);
}

// "New game": a small board with a green plus badge.
void drawNew(QPainter& p) {
    drawBoard(p, QRectF(0, 0, 14, 14), 4);
    drawDisc(p, QPointF(12, 12), 4, QColor(40, 160, 60), QColor(20, 90, 30));
    // Whole pixels, so the plus stays sharp at this size.
    p.fillRect(QRectF(11, 9, 2, 6), Qt::white);
    p.fillRect(QRectF(9, 11, 6, 2), Qt::white);
}

// "Load map": an open folder.
void drawLoad(QPainter& p) {
    const QColor rim(150, 100, 20);
    QPainterPath back;
    back.moveTo(1.5, 13.5);
    back.lineTo(1.5, 3.5);
    back.lineTo(5.5, 3.5);
    back.lineTo(6.5, 4.5);
    back.lineTo(12.5, 4.5);
    back.lineTo(12.5, 13.5);
    back.closeSubpath();
    p.setPen(QPen(rim, 1));
    p.setBrush(QColor(225, 175, 60));
    p.drawPath(back);

    // A sheet sticking out of the folder.
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.drawRect(QRectF(3.5, 5.5, 8, 5));

    const QPolygonF front(
        {QPointF(1.5, 13.5), QPointF(4.5, 7.5), QPointF(15.5, 7.5), QPointF(12.5, 13.5)});
    QLinearGradient light(0, 7, 0, 14);
    light.setColorAt(0, QColor(255, 220, 120));
    light.setColorAt(1, QColor(240, 185, 60));
    p.setPen(QPen(rim, 1));
    p.setBrush(light);
    p.drawPolygon(front);
}

// "Quit": an open door with an arrow leaving through it.
void drawExit(QPainter& p) {
    // The door frame and the dark doorway.
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(50, 40, 35));
    p.drawRect(QRectF(1.5, 1.5, 8, 13));

    // The door leaf swung open towards the viewer.
    const QPolygonF leaf(
        {QPointF(1.5, 1.5), QPointF(5.5, 3.5), QPointF(5.5, 15.5), QPointF(1.5, 14.5)});
    p.setBrush(QColor(175, 120, 60));
    p.drawPolygon(leaf);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 220, 90));
    p.drawEllipse(QPointF(4.5, 9), 0.8, 0.8);

    // The arrow, pointing out to the right.
    const QPolygonF arrow({QPointF(6, 7), QPointF(11, 7), QPointF(11, 4.5), QPointF(15.5, 8.5),
                           QPointF(11, 12.5), QPointF(11, 10), QPointF(6, 10)});
    p.setPen(QPen(QColor(20, 100, 30), 1));
    p.setBrush(QColor(60, 180, 70));
    p.drawPolygon(arrow);
}

// The small window icon: two by two squares, a red and a blue checker on the dark ones.
void drawTray(QPainter& p) {
    const QRectF board(0, 0, 16, 16);
    drawBoard(p, board, 2);
    drawDisc(p, squareCentre(board, 2, 1, 0), 3.5, blue, darkBlue);
    drawDisc(p, squareCentre(board, 2, 0, 1), 3.5, red, darkRed);
}

// The large window icon: a 4 x 4 board with blue checkers at the top and red ones below.
void drawApp(QPainter& p) {
    const QRectF board(1, 1, 30, 30);
    drawBoard(p, board, 4);
    for (const QPoint& square : {QPoint(1, 0), QPoint(3, 0), QPoint(2, 1)})
        drawDisc(p, squareCentre(board, 4, square.x(), square.y()), 3.5, blue, darkBlue);
    for (const QPoint& square : {QPoint(0, 3), QPoint(2, 3), QPoint(1, 2)})
        drawDisc(p, squareCentre(board, 4, square.x(), square.y()), 3.5, red, darkRed);
}

bool save(const QDir& dir, const QString& name, int size,
          const std::function<void(QPainter&)>& draw) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    return image.save(dir.filePath(name), "PNG");
}

} // namespace

int main(int argc, char** argv) {
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: draw_icons <output directory>\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const bool saved = save(dir, "new.png", 16, drawNew) && save(dir, "load.png", 16, drawLoad) &&
                       save(dir, "exit.png", 16, drawExit) && save(dir, "tray.png", 16, drawTray) &&
                       save(dir, "app.png", 32, drawApp);
    if (!saved) {
        err << "cannot write the icons into " << dir.absolutePath() << "\n";
        return 1;
    }
    return 0;
}
