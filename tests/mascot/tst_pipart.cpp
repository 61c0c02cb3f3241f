/*
 * Measures Pip's drawn paths against a table of expected counts and boxes, and checks the recorded
 * values of some poses. allRows() builds the table from the standing figure and one poseRows()
 * call for each pose; conformance_data() names a test for each row and passes only its index, and
 * conformance() builds the table again to look the row up. The table must therefore come out in
 * the same order each time. Coordinates are in figure widths: x runs from 0 to 1 and y from 0 at
 * the top down to the figure's aspect.
 */
#include "PoseTable.h"
#include "TestMain.h"
#include "mascot/PipArt.h"
#include "mascot/PipPose.h"

#include <QPainter>

namespace {

using K = PathRow::Kind;
// Height over width of the standing figure. Its body box is listed as 0.933, which is 0.0004 away
// and so within the 0.001 that conformance() allows between a body's bottom edge and its aspect.
constexpr qreal standingAspect = 0.9326;

// Every part of the standing figure is held to the body, and not to the part it is painted on. The
// left pupil, for one, starts at x 0.263 while the left white starts at 0.264.
QList<PathRow> standingRows()
{
    // Used twice in each row's reach: as the path of the first row, and as the shape the other
    // rows must stay inside.
    const PipPath* body = &PipArt::body();
    // The numbers of a row must agree with each other. The cream has 6 lines and 76 curves, 82
    // segments, and its three subpaths have 70 + 6 + 6 = 82. Its first box is left null because
    // the whole path's box already covers that subpath.
    return {
        {"body", body, 1, 6, 39, {45}, box(0, 0, 1, 0.933), {}, standingAspect, K::body, body},
        {"cream",
         &PipArt::cream(),
         3,
         6,
         76,
         {70, 6, 6},
         box(0.017, 0.019, 0.983, 0.916),
         {QRectF(), box(0.073, 0.413, 0.100, 0.445), box(0.895, 0.487, 0.933, 0.518)},
         standingAspect,
         K::standing,
         body},
        {"shade",
         &PipArt::shade(),
         5,
         0,
         129,
         {4, 48, 10, 63, 4},
         box(0.093, 0.077, 0.934, 0.859),
         {box(0.716, 0.077, 0.721, 0.082), box(0.721, 0.082, 0.934, 0.429), box(0.093, 0.491, 0.205, 0.570),
          box(0.264, 0.552, 0.895, 0.859), box(0.898, 0.603, 0.903, 0.608)},
         standingAspect,
         K::standing,
         body},
        {"leftEye",
         &PipArt::leftEye(),
         1,
         0,
         8,
         {},
         box(0.254, 0.206, 0.476, 0.441),
         {},
         standingAspect,
         K::standing,
         body},
        {"leftWhite",
         &PipArt::leftWhite(),
         1,
         0,
         7,
         {},
         box(0.264, 0.216, 0.466, 0.431),
         {},
         standingAspect,
         K::standing,
         body},
        {"leftPupil",
         &PipArt::leftPupil(),
         1,
         0,
         7,
         {},
         box(0.263, 0.217, 0.392, 0.385),
         {},
         standingAspect,
         K::standing,
         body},
        {"leftShine",
         &PipArt::leftShine(),
         1,
         0,
         3,
         {},
         box(0.306, 0.232, 0.352, 0.276),
         {},
         standingAspect,
         K::standing,
         body},
        {"rightEye",
         &PipArt::rightEye(),
         1,
         0,
         5,
         {},
         box(0.532, 0.245, 0.754, 0.479),
         {},
         standingAspect,
         K::standing,
         body},
        {"rightWhite",
         &PipArt::rightWhite(),
         1,
         0,
         6,
         {},
         box(0.542, 0.255, 0.743, 0.468),
         {},
         standingAspect,
         K::standing,
         body},
        {"rightPupil",
         &PipArt::rightPupil(),
         1,
         0,
         6,
         {},
         box(0.542, 0.256, 0.670, 0.425),
         {},
         standingAspect,
         K::standing,
         body},
        {"rightShine",
         &PipArt::rightShine(),
         1,
         0,
         3,
         {},
         box(0.584, 0.269, 0.629, 0.312),
         {},
         standingAspect,
         K::standing,
         body},
    };
}

// One row per path of a pose: layers and pieces by index.
struct Expect
{
    // Totals over the whole path. The closing operation is not counted as a line.
    int subpaths, lines, curves;
    // Segments of each subpath in drawing order, lines and curves together. Left empty, only the
    // totals are compared.
    QList<int> per;
    QRectF box;
    // Matched to subpaths by index. A null rectangle skips one, and the list may end early but
    // must not be longer than the number of subpaths.
    QList<QRectF> boxes;
};

// Pairs the expected layers and pieces with the pose's own by index, so the lists must follow the
// order in the pose. The rows point into the pose and do not copy its paths, so the pose has to
// outlive them.
QList<PathRow> poseRows(const QString& name, const PipPose& pose, const Expect& body,
                        const QList<Expect>& layers, const QList<Expect>& pieces)
{
    QList<PathRow> rows;
    // Takes the aspect from the pose and not from the table, so the body's row also tests that
    // recorded aspect against the drawn bottom edge.
    rows.append({name + ".body", &pose.body, body.subpaths, body.lines, body.curves, body.per, body.box,
                 body.boxes, pose.aspect, K::body, &pose.body});
    for (int i = 0; i < layers.size(); ++i) {
        const Expect& e = layers[i];
        rows.append({name + ".layer" + QString::number(i), &pose.layers.at(i).path, e.subpaths, e.lines,
                     e.curves, e.per, e.box, e.boxes, pose.aspect, K::layer, &pose.body});
    }
    for (int i = 0; i < pieces.size(); ++i) {
        const Expect& e = pieces[i];
        const PipPose::Piece& piece = pose.pieces.at(i);
        // The pose's own flag picks the kind, and the kind picks the area test. A piece on the
        // body that is flagged as outside therefore fails for overlapping it, and the other way
        // round.
        rows.append({name + ".piece" + QString::number(i), &piece.ink, e.subpaths, e.lines, e.curves, e.per,
                     e.box, e.boxes, pose.aspect, piece.outside ? K::outside : K::inside, &pose.body});
    }
    // Without this, a layer or piece added to a pose but not to the table would go untested in
    // silence. The function returns a list, so QVERIFY cannot be used here; qFatal ends the whole
    // run.
    if (pose.layers.size() != layers.size() || pose.pieces.size() != pieces.size())
        qFatal("%s: %d layers and %d pieces", qPrintable(name), int(pose.layers.size()),
               int(pose.pieces.size()));
    return rows;
}

// Called once for the row names and then again for each row tested. An index means the same row in
// both because nothing here depends on state that changes between calls.
QList<PathRow> allRows()
{
    QList<PathRow> rows = standingRows();
    // A null rectangle, standing for a subpath whose box is not listed.
    const QRectF no;
    // The body's box ends at 1.145 while the pose's aspect is 1.1459. Both checks can hold
    // together: the box allows a bottom edge from 1.1445 to 1.1455, the aspect one from 1.1449 to
    // 1.1469, so the edge must lie between 1.1449 and 1.1455.
    rows += poseRows(
        "coffee", PipPose::coffee(), {1, 4, 29, {}, box(0, 0, 1, 1.145), {}},
        {
            {3,
             8,
             77,
             {},
             box(0.023, 0.023, 0.976, 0.998),
             {no, box(0.222, 0.341, 0.439, 0.444), box(0.535, 0.358, 0.750, 0.457)}},
            {2,
             2,
             192,
             {},
             box(0.148, 0.091, 0.976, 0.994),
             {box(0.604, 0.091, 0.976, 0.994), box(0.148, 0.753, 0.347, 0.832)}},
            {1, 4, 18, {}, box(0.299, 0.792, 0.649, 1.083), {}},
            {2,
             4,
             85,
             {},
             box(0.307, 0.793, 0.589, 1.083),
             {box(0.307, 0.793, 0.589, 0.854), box(0.364, 0.973, 0.575, 1.083)}},
            {1, 0, 5, {}, box(0.112, 0.843, 0.357, 1.126), {}},
            {1, 0, 5, {}, box(0.140, 0.893, 0.327, 1.110), {}},
            {1, 0, 5, {}, box(0.583, 0.844, 0.828, 1.127), {}},
            {1, 0, 7, {}, box(0.612, 0.892, 0.797, 1.111), {}},
            {2, 0, 24, {18, 6}, box(0.349, 0.592, 0.608, 0.813), {no, box(0.369, 0.609, 0.587, 0.650)}},
            {1, 0, 5, {}, box(0.368, 0.607, 0.588, 0.651), {}},
        },
        {{1, 0, 7, {}, box(0.422, 0.477, 0.460, 0.569), {}},
         {1, 0, 10, {}, box(0.484, 0.443, 0.521, 0.564), {}}});
    // The body runs only from 0.008 to 0.955 across, because the two pieces reach the sides at 0
    // and 1. The width of a figure takes in its pieces as well as its body.
    rows += poseRows(
        "music", PipPose::music(), {1, 6, 38, {}, box(0.008, 0.008, 0.955, 1.006), {}},
        {
            {5,
             6,
             91,
             {},
             box(0.060, 0.132, 0.866, 0.989),
             {no, box(0.221, 0.369, 0.424, 0.463), box(0.486, 0.385, 0.688, 0.474),
              box(0.107, 0.569, 0.143, 0.600), box(0.790, 0.602, 0.825, 0.627)}},
            {4,
             0,
             103,
             {22, 16, 13, 52},
             box(0.089, 0.159, 0.802, 0.932),
             {box(0.615, 0.159, 0.739, 0.367), box(0.734, 0.471, 0.776, 0.531),
              box(0.089, 0.613, 0.237, 0.706), box(0.271, 0.645, 0.802, 0.932)}},
            {1, 4, 28, {}, box(0.143, 0.025, 0.830, 0.250), {}},
            {4, 4, 53, {}, box(0.146, 0.025, 0.823, 0.248), {box(0.146, 0.025, 0.823, 0.248)}},
            {1, 0, 9, {}, box(0.804, 0.280, 0.939, 0.489), {}},
            {2, 0, 16, {9, 7}, box(0.804, 0.280, 0.939, 0.489), {no, box(0.857, 0.302, 0.919, 0.391)}},
            {1, 0, 27, {}, box(0.738, 0.258, 0.827, 0.505), {}},
            {2, 2, 55, {}, box(0.086, 0.257, 0.215, 0.501), {no, box(0.087, 0.463, 0.090, 0.467)}},
            {1, 0, 8, {}, box(0.024, 0.278, 0.141, 0.468), {}},
            {2, 0, 13, {8, 5}, box(0.024, 0.278, 0.139, 0.468), {no, box(0.053, 0.297, 0.107, 0.365)}},
        },
        {{1, 0, 16, {}, box(0.000, 0.091, 0.113, 0.230), {}},
         {1, 0, 21, {}, box(0.856, 0.000, 1.000, 0.172), {}}});
    // No segment counts by subpath are listed for this pose, so the first layer's 6 lines and 69
    // curves are checked as totals over its three subpaths. The empty last list says that the pose
    // must have no pieces.
    rows += poseRows("reading", PipPose::reading(), {1, 4, 36, {}, box(0.001, 0.001, 0.999, 1.244), {}},
                     {
                         {3,
                          6,
                          69,
                          {},
                          box(0.026, 0.028, 0.975, 0.921),
                          {no, box(0.194, 0.304, 0.471, 0.588), box(0.524, 0.307, 0.802, 0.596)}},
                         {1, 0, 85, {}, box(0.661, 0.060, 0.972, 0.684), {}},
                         {1, 0, 8, {}, box(0.617, 0.950, 0.860, 1.220), {}},
                         {1, 0, 7, {}, box(0.143, 0.949, 0.382, 1.218), {}},
                         {1, 4, 28, {}, box(0.143, 0.617, 0.857, 0.753), {}},
                         {1, 4, 7, {}, box(0.538, 0.321, 0.788, 0.582), {}},
                         {1, 0, 11, {}, box(0.208, 0.317, 0.458, 0.571), {}},
                         {1, 0, 13, {}, box(0.390, 1.029, 0.613, 1.187), {}},
                         {1, 0, 37, {}, box(0.394, 1.112, 0.601, 1.188), {}},
                         {1, 2, 9, {}, box(0.840, 0.931, 0.933, 1.106), {}},
                         {1, 2, 9, {}, box(0.076, 0.935, 0.157, 1.097), {}},
                         {1, 0, 3, {}, box(0.376, 0.442, 0.433, 0.497), {}},
                         {1, 0, 4, {}, box(0.567, 0.446, 0.622, 0.499), {}},
                     },
                     {});
    // The body begins at y 0.254, and the six pieces fill the space above it, from 0 to 0.240. The
    // aspect counts that space too, so it is still the body's bottom edge that must meet it.
    rows += poseRows(
        "alert", PipPose::alert(), {1, 6, 42, {}, box(0, 0.254, 1, 1.387), {}},
        {
            {4,
             0,
             91,
             {73, 6, 4, 8},
             box(0.019, 0.278, 0.976, 1.365),
             {no, box(0.246, 0.448, 0.497, 0.725), box(0.521, 0.478, 0.791, 0.775),
              box(0.066, 0.613, 0.147, 0.694)}},
            {4,
             2,
             188,
             {94, 49, 4, 43},
             box(0.076, 0.311, 0.957, 1.269),
             {box(0.703, 0.311, 0.957, 0.898), box(0.076, 0.679, 0.214, 0.817),
              box(0.151, 0.800, 0.156, 0.805), box(0.297, 0.983, 0.830, 1.269)}},
            {2, 0, 13, {8, 5}, box(0.533, 0.489, 0.780, 0.764), {no, box(0.547, 0.516, 0.721, 0.711)}},
            {2, 0, 10, {5, 5}, box(0.257, 0.459, 0.486, 0.714), {no, box(0.304, 0.486, 0.472, 0.675)}},
            {1, 0, 3, {}, box(0.585, 0.532, 0.640, 0.588), {}},
            {1, 0, 3, {}, box(0.393, 0.507, 0.449, 0.562), {}},
        },
        {
            {1, 0, 6, {}, box(0.384, 0.168, 0.432, 0.204), {}},
            {1, 0, 5, {}, box(0.413, 0.108, 0.457, 0.162), {}},
            {1, 0, 4, {}, box(0.505, 0.181, 0.569, 0.240), {}},
            {1, 0, 10, {}, box(0.489, 0.000, 0.587, 0.170), {}},
            {1, 0, 4, {}, box(0.619, 0.108, 0.663, 0.162), {}},
            {1, 0, 5, {}, box(0.644, 0.168, 0.692, 0.204), {}},
        });
    // Kept as a reference because rows below take addresses inside the pose. The addresses of a
    // local copy would be dead once this function returned.
    const PipPose& catching = PipPose::catching();
    // Here the body starts at y 0.467 and the pieces end at 0.434 at the lowest, so the whole body
    // is below them.
    rows += poseRows("catching", catching, {1, 14, 36, {}, box(0, 0.467, 0.999, 1.552), {}},
                     {
                         {4,
                          12,
                          84,
                          {81, 5, 5, 5},
                          box(0.023, 0.490, 0.977, 1.530),
                          {no, box(0.103, 0.552, 0.137, 0.601), box(0.867, 0.555, 0.903, 0.606),
                           box(0.231, 0.647, 0.470, 0.903)}},
                         {3,
                          2,
                          249,
                          {26, 60, 165},
                          box(0.060, 0.523, 0.919, 1.431),
                          {box(0.626, 0.523, 0.766, 0.735), box(0.060, 0.669, 0.208, 0.892),
                           box(0.278, 0.679, 0.919, 1.431)}},
                         {1, 2, 10, {}, box(0.505, 0.683, 0.730, 0.918), {}},
                         {1, 0, 13, {}, box(0.243, 0.659, 0.458, 0.889), {}},
                         {1, 0, 3, {}, box(0.383, 0.677, 0.434, 0.726), {}},
                         {1, 0, 3, {}, box(0.551, 0.695, 0.599, 0.741), {}},
                     },
                     {
                         {1, 0, 6, {}, box(0.204, 0.290, 0.274, 0.330), {}},
                         {1, 0, 6, {}, box(0.211, 0.184, 0.296, 0.253), {}},
                         {1, 0, 17, {}, box(0.288, 0.000, 0.681, 0.434), {}},
                         {1, 0, 6, {}, box(0.724, 0.161, 0.808, 0.232), {}},
                         {1, 0, 6, {}, box(0.733, 0.268, 0.808, 0.306), {}},
                     });
    // A layer of a piece is not covered by poseRows(), so it gets its row by hand. Its containing
    // shape is the piece's ink and not the body: the same area test then asks whether the layer
    // stays inside the piece.
    rows.append({"catching.piece2Layer0",
                 &catching.pieces.at(2).layers.at(0).path,
                 1,
                 0,
                 18,
                 {},
                 box(0.313, 0.027, 0.658, 0.411),
                 {},
                 catching.aspect,
                 K::pieceLayer,
                 &catching.pieces.at(2).ink});
    rows.append({"catching.piece2Layer1",
                 &catching.pieces.at(2).layers.at(1).path,
                 1,
                 0,
                 5,
                 {},
                 box(0.570, 0.034, 0.642, 0.104),
                 {},
                 catching.aspect,
                 K::pieceLayer,
                 &catching.pieces.at(2).ink});
    // The second layer has 11 subpaths but 9 boxes. Those at 5, 6 and 7 are skipped by null
    // rectangles, and those at 9 and 10 by the list ending; their segments are still counted.
    rows += poseRows("happy", PipPose::happy(), {1, 10, 45, {}, box(0, 0, 1, 0.994), {}},
                     {
                         {5,
                          12,
                          103,
                          {82, 11, 11, 5, 6},
                          box(0.017, 0.020, 0.983, 0.977),
                          {no, box(0.272, 0.248, 0.469, 0.354), box(0.525, 0.254, 0.723, 0.356),
                           box(0.894, 0.292, 0.930, 0.325), box(0.073, 0.301, 0.111, 0.331)}},
                         {11,
                          0,
                          298,
                          {50, 164, 4, 3, 54, 4, 4, 4, 4, 3, 4},
                          box(0.090, 0.038, 0.905, 0.877),
                          {box(0.614, 0.038, 0.800, 0.371), box(0.252, 0.342, 0.905, 0.877),
                           box(0.805, 0.393, 0.812, 0.399), box(0.778, 0.474, 0.781, 0.477),
                           box(0.090, 0.364, 0.195, 0.465), no, no, no, box(0.137, 0.451, 0.141, 0.455)}},
                     },
                     {});
    // In the first layer 8 lines and 81 curves make 89 segments, split as 71 + 6 + 5 + 7. Changing
    // one of these numbers means changing the others with it.
    rows += poseRows(
        "hi", PipPose::hi(), {1, 8, 47, {}, box(0.001, 0, 1, 1.016), {}},
        {
            {4,
             8,
             81,
             {71, 6, 5, 7},
             box(0.018, 0.021, 0.981, 0.996),
             {no, box(0.311, 0.201, 0.551, 0.464), box(0.072, 0.219, 0.107, 0.255),
              box(0.591, 0.246, 0.833, 0.507)}},
            {5,
             0,
             187,
             {80, 54, 4, 4, 45},
             box(0.085, 0.077, 0.976, 0.921),
             {box(0.769, 0.077, 0.976, 0.603), box(0.085, 0.302, 0.217, 0.403),
              box(0.189, 0.351, 0.195, 0.358), box(0.224, 0.375, 0.229, 0.380),
              box(0.300, 0.668, 0.842, 0.921)}},
            {2, 0, 10, {4, 6}, box(0.601, 0.256, 0.822, 0.498), {no, box(0.633, 0.282, 0.793, 0.466)}},
            {1, 0, 14, {}, box(0.322, 0.211, 0.521, 0.454), {}},
            {1, 0, 4, {}, box(0.457, 0.248, 0.514, 0.305), {}},
            {1, 0, 3, {}, box(0.707, 0.296, 0.762, 0.351), {}},
        },
        {});
    // The second layer opens with a patch only 0.005 wide, and the boxes of its other two subpaths
    // do not touch that patch. conformance() takes the first subpath as the outline, so it passes
    // over both as separate patches.
    rows += poseRows(
        "sad", PipPose::sad(), {1, 10, 30, {}, box(0.001, 0, 1, 1.348), {}},
        {
            {3,
             18,
             79,
             {69, 10, 18},
             box(0.030, 0.030, 0.970, 1.319),
             {no, box(0.146, 0.438, 0.453, 0.686), box(0.493, 0.439, 0.801, 0.795)}},
            {3,
             0,
             170,
             {4, 137, 29},
             box(0.230, 0.038, 0.970, 1.217),
             {box(0.584, 0.038, 0.589, 0.043), box(0.591, 0.040, 0.970, 1.063),
              box(0.230, 1.034, 0.818, 1.217)}},
            {1, 4, 9, {}, box(0.507, 0.461, 0.787, 0.663), {}},
            {1, 4, 9, {}, box(0.160, 0.460, 0.439, 0.665), {}},
            {1, 0, 5, {}, box(0.663, 0.678, 0.727, 0.782), {}},
            {2, 0, 11, {8, 3}, box(0.663, 0.679, 0.727, 0.782), {no, box(0.670, 0.739, 0.693, 0.766)}},
            {1, 0, 3, {}, box(0.347, 0.567, 0.400, 0.615), {}},
            {1, 0, 4, {}, box(0.600, 0.580, 0.652, 0.626), {}},
        },
        {});
    // The body stops at x 0.782 and the pieces rise past it to 0.999. The first piece's box
    // overlaps the box of the body, so comparing boxes could not show that it is clear; the area
    // test works on the shapes themselves.
    rows += poseRows("sleepy", PipPose::sleepy(), {1, 6, 31, {}, box(0.001, 0.277, 0.782, 1.247), {}},
                     {
                         {5,
                          2,
                          94,
                          {67, 10, 9, 5, 5},
                          box(0.024, 0.301, 0.759, 1.194),
                          {no, box(0.440, 0.603, 0.626, 0.717), box(0.190, 0.656, 0.387, 0.754),
                           box(0.262, 0.927, 0.296, 0.964), box(0.532, 0.927, 0.563, 0.966)}},
                         {4,
                          2,
                          251,
                          {106, 51, 52, 44},
                          box(0.029, 0.312, 0.759, 1.194),
                          {box(0.465, 0.312, 0.759, 0.837), box(0.672, 0.875, 0.747, 1.063),
                           box(0.029, 0.910, 0.114, 1.098), box(0.295, 1.113, 0.495, 1.194)}},
                         {1, 0, 5, {}, box(0.072, 0.996, 0.283, 1.225), {}},
                         {1, 0, 6, {}, box(0.512, 0.997, 0.719, 1.225), {}},
                     },
                     {
                         {1, 0, 15, {}, box(0.621, 0.273, 0.710, 0.369), {}},
                         {1, 0, 16, {}, box(0.704, 0.154, 0.829, 0.293), {}},
                         {1, 0, 16, {}, box(0.827, 0.000, 0.999, 0.192), {}},
                     });
    return rows;
}

// Enlarges a path before areas and intersections are worked out. Qt flattens curves to a tolerance
// fixed in path units, which is far too coarse for a figure one unit wide. A shine 0.05 wide
// becomes 500 units, and areas grow by 1e8, so an area of 1 here is 1e-8 of a square figure width.
QPainterPath scaled(const QPainterPath& path)
{
    return QTransform::fromScale(1e4, 1e4).map(path);
}

// The pixels a path covers, filled by the given rule.
QImage fillImage(const QPainterPath& path, Qt::FillRule rule, qreal aspect)
{
    // An aspect of 0.9326 gives int(652.82) + 2 = 654 rows. The two extra rows make up for the
    // fraction cut off and leave a margin below the figure.
    QImage image(QSize(700, int(700 * aspect) + 2), QImage::Format_Grayscale8);
    image.fill(0);
    // The fill rule belongs to the path, so it is set on a copy and the caller's path stays as it
    // was.
    QPainterPath copy = path;
    copy.setFillRule(rule);
    // Antialiasing is off by default, so a pixel is either white or black and two images can be
    // compared exactly.
    QPainter painter(&image);
    painter.scale(700, 700);
    painter.fillPath(copy, Qt::white);
    return image;
}

// The area a path fills, by the shoelace formula on its flattened polygons. For the unit square
// the cross products are 0, 1, 1 and 0, and half their sum is 1. An empty path gives 0.
qreal area(const QPainterPath& path)
{
    qreal total = 0;
    for (const QPolygonF& polygon : path.toFillPolygons()) {
        qreal a = 0;
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF& p = polygon[i];
            // Wraps from the last point to the first. Where the polygon already repeats its first
            // point at the end, this extra term is zero.
            const QPointF& q = polygon[(i + 1) % polygon.size()];
            a += p.x() * q.y() - q.x() * p.y();
        }
        // The sign only tells which way the polygon runs, so it is dropped; otherwise polygons
        // running opposite ways would cancel each other.
        total += qAbs(a) / 2;
    }
    return total;
}

// Compares the four edges and not the size, so a box of the right size in the wrong place fails. A
// difference equal to the tolerance still passes.
bool near(const QRectF& a, const QRectF& b, qreal tolerance)
{
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
           qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

// Four decimals, one more than the table has, so a failure message shows how far a value is from
// rounding to the listed one.
QString text(const QRectF& r)
{
    return QStringLiteral("(%1, %2) to (%3, %4)")
        .arg(r.left(), 0, 'f', 4)
        .arg(r.top(), 0, 'f', 4)
        .arg(r.right(), 0, 'f', 4)
        .arg(r.bottom(), 0, 'f', 4);
}

} // namespace

class PipArtTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conformance_data()
    {
        QTest::addColumn<int>("row");
        // The name shown for a failure is the row's name, while the test itself gets the index,
        // which saves registering PathRow as a metatype.
        const QList<PathRow> rows = allRows();
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(rows[i].name)) << i;
    }

    // Goes from cheap checks to costly ones: counts and closing, boxes, fill rules, holes, and
    // last the containment in the body. A failed check returns at once, so the later steps can
    // rely on the earlier ones, such as on there being at least one subpath.
    void conformance()
    {
        QFETCH(int, row);
        // Copied, because the list is a temporary that is gone after this statement. The path it
        // points to belongs to the pose and stays.
        const PathRow r = allRows().at(row);
        const PipPath& path = *r.path;

        // Counted from the operations as drawn; every subpath closed and ending on its start.
        int subpaths = 0, lines = 0, curves = 0;
        QList<int> per;
        QPointF start, at;
        // True between a move and its close. It catches a move that comes too early, and after the
        // loop a path that stops without closing.
        bool open = false;
        for (const PipPath::Op& op : path.ops()) {
            const auto& p = op.points;
            switch (op.verb) {
            case PipPath::Verb::move:
                QVERIFY2(!open, "a subpath left open");
                ++subpaths;
                // Opens the count that the following lines and curves add to. per.last() needs
                // such an entry, so a path has to begin with a move.
                per.append(0);
                start = at = QPointF(p[0], p[1]);
                open = true;
                break;
            case PipPath::Verb::line:
                ++lines;
                ++per.last();
                at = QPointF(p[0], p[1]);
                break;
            case PipPath::Verb::curve:
                ++curves;
                ++per.last();
                // The first four numbers are the two control points; the pen ends on the last
                // pair.
                at = QPointF(p[4], p[5]);
                break;
            case PipPath::Verb::close:
                // Closing a subpath away from its start would draw one more line, which the counts
                // would not show.
                QVERIFY2(at == start, "the close adds a segment");
                open = false;
                break;
            }
            // Control points are checked as well as end points, though the curve may not reach
            // them. The loop also reads the first pair of a close, so that pair must be within the
            // range too.
            for (int k = 0; k < (op.verb == PipPath::Verb::curve ? 6 : 2); k += 2) {
                QVERIFY2(p[k] >= -0.02 && p[k] <= 1.02, qPrintable(QString::number(p[k])));
                // For the coffee pose, with an aspect of 1.1459, y may go as far as 1.1659.
                QVERIFY2(p[k + 1] >= -0.02 && p[k + 1] <= r.aspect + 0.02,
                         qPrintable(QString::number(p[k + 1])));
            }
        }
        QVERIFY2(!open, "the last subpath is open");
        QCOMPARE(subpaths, r.subpaths);
        QCOMPARE(lines, r.lines);
        QCOMPARE(curves, r.curves);
        if (!r.perSubpath.isEmpty())
            QCOMPARE(per, r.perSubpath);

        // The tight boxes.
        const QRectF tight = path.painterPath().boundingRect();
        // boundingRect() follows the curves themselves and not their control points. The table has
        // three decimals, so 0.0005 is just the error of its rounding.
        QVERIFY2(near(tight, r.box, 0.0005), qPrintable(text(tight)));
        const QList<QPainterPath> parts = subpathsOf(path);
        for (int i = 0; i < r.boxes.size(); ++i) {
            if (r.boxes[i].isNull())
                continue;
            const QRectF b = parts.at(i).boundingRect();
            QVERIFY2(near(b, r.boxes[i], 0.0005),
                     qPrintable(QStringLiteral("subpath %1: %2").arg(i).arg(text(b))));
        }
        // Only the body is held to the aspect, since layers and pieces may end anywhere.
        if (r.kind == K::body)
            QVERIFY2(qAbs(tight.bottom() - r.aspect) <= 0.001,
                     qPrintable(QString::number(tight.bottom(), 'f', 4)));

        // Nothing depends on the even-odd rule: outlines counter-clockwise, holes against them.
        const QImage evenOdd = fillImage(path.painterPath(), Qt::OddEvenFill, r.aspect);
        // Where a hole runs against its outline, the winding number inside it is 1 - 1 = 0 and
        // both rules leave it empty. Were it to run the same way, the number would be 2: the
        // winding rule would fill it, even-odd would not, and the images would differ.
        const QImage winding = fillImage(path.painterPath(), Qt::WindingFill, r.aspect);
        QVERIFY2(evenOdd == winding, "the winding rule fills differently");

        // Holes lie inside the outline that holds them.
        const QPainterPath outline = scaled(parts.first());
        for (int i = 1; i < parts.size(); ++i) {
            const QPainterPath part = scaled(parts.at(i));
            if (!outline.intersects(part))
                continue; // a separate patch, not a hole
            // Allows for the small errors of Qt's path subtraction. A part with an area of
            // 1,000,000 scaled units may stick out by less than 100 + 1; the added 1 keeps the
            // limit usable for very small parts.
            QVERIFY2(area(part.subtracted(outline)) < 1e-4 * area(part) + 1,
                     qPrintable(QStringLiteral("subpath %1 crosses the outline").arg(i)));
        }

        // Layers and pieces on the body lie inside it; outside pieces stay clear of it.
        if (r.kind != K::body) {
            QPainterPath mine = scaled(path.painterPath());
            mine.setFillRule(Qt::WindingFill);
            QPainterPath body = scaled(r.bodyPath->painterPath());
            if (r.kind == K::outside)
                QVERIFY2(area(mine.intersected(body)) < 1, "an outside piece overlaps the body");
            else
                QVERIFY2(area(mine.subtracted(body)) < 1, "painted beyond the body");
        }
    }

    void poseRecords()
    {
        const PipPose& coffee = PipPose::coffee();
        QCOMPARE(coffee.aspect, 1.1459);
        QCOMPARE(coffee.pixelWidth, 788.0);
        QCOMPARE(coffee.ink, QColor::fromRgbF(0.125f, 0.129f, 0.235f));
        QCOMPARE(coffee.cream, QColor::fromRgbF(0.976f, 0.902f, 0.847f));
        // The size comes before the access by index: a failed QCOMPARE returns, so at(9) is not
        // reached with fewer layers.
        QCOMPARE(coffee.layers.size(), 10);
        // QColor keeps each channel as a 16-bit integer. Building the expected colour with
        // fromRgbF() rounds it in the same way, so the exact comparison holds.
        QCOMPARE(coffee.layers.at(9).color, QColor::fromRgbF(0.361f, 0.235f, 0.169f));
        QCOMPARE(coffee.pieces.size(), 2);
        // The centre is a value of its own and not the middle of the piece's box, which would be
        // about (0.441, 0.523) here.
        QCOMPARE(coffee.pieces.at(0).center, QPointF(0.4398, 0.5224));
        QCOMPARE(coffee.pieces.at(1).center, QPointF(0.5015, 0.5014));
        QVERIFY(!coffee.pieces.at(0).outside && coffee.pieces.at(0).layers.isEmpty());

        const PipPose& music = PipPose::music();
        QCOMPARE(music.aspect, 1.0064);
        QCOMPARE(music.pixelWidth, 932.0);
        QCOMPARE(music.ink, QColor::fromRgbF(0.09f, 0.102f, 0.224f));
        QCOMPARE(music.layers.size(), 10);
        // These two layers lie on opposite sides of the figure, and a change of colour has to
        // reach both.
        QCOMPARE(music.layers.at(6).color, music.layers.at(7).color);
        QCOMPARE(music.pieces.at(0).center, QPointF(0.0571, 0.1678));
        QCOMPARE(music.pieces.at(1).center, QPointF(0.9357, 0.0862));
        QVERIFY(music.pieces.at(0).outside && music.pieces.at(1).outside);
        // A piece beside the body is drawn in cream, while the coffee pose's piece, which lies on
        // the dark or light of the body itself, is drawn in ink.
        QCOMPARE(music.pieceColor(music.pieces.at(0)), music.cream);
        QCOMPARE(coffee.pieceColor(coffee.pieces.at(0)), coffee.ink);

        const PipPose& reading = PipPose::reading();
        QCOMPARE(reading.aspect, 1.2442);
        QCOMPARE(reading.pixelWidth, 729.0);
        QCOMPARE(reading.ink, QColor::fromRgbF(0.141f, 0.149f, 0.306f));
        QCOMPARE(reading.layers.size(), 13);
        QVERIFY(reading.pieces.isEmpty());

        QCOMPARE(PipArt::ink(), QColor::fromRgbF(0.118f, 0.126f, 0.23f));
        QCOMPARE(PipArt::creamColor(), QColor::fromRgbF(0.987f, 0.929f, 0.879f));
        QCOMPARE(PipArt::shadeColor(), QColor::fromRgbF(0.957f, 0.846f, 0.756f));
        QCOMPARE(PipArt::whiteColor(), QColor::fromRgbF(0.981f, 0.962f, 0.951f));
        // Built once and shared.
        QCOMPARE(&PipArt::body(), &PipArt::body());
        // The rows of the table keep plain pointers to paths, and the table is built again for
        // each test. A pose made anew on each call would leave those pointers without an owner.
        QCOMPARE(&PipPose::coffee(), &PipPose::coffee());
    }
};

KESTRUM_TEST_MAIN(PipArtTest)
#include "tst_pipart.moc"
