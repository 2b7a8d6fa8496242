// The Columbus neighbourhoods imported: the program's own area measure
// against the layer's polygons, and the published regression of CRIME on
// INC and HOVAL in the analysis menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "geobase/polygon_measures.h"
#include "tests/harness/harness.h"
#include "tests/interchange/interchange_fixtures.h"

namespace kora::test {
namespace {

// The layer's own polygons: the plane area of each ring, and its area
// centroid's latitude, in the layer's order.
struct LayerPolygon {
  double area = 0;
  double centreY = 0;
};

std::vector<LayerPolygon> layerPolygons() {
  GDALAllRegister();
  std::vector<LayerPolygon> out;
  GDALDataset* ds = static_cast<GDALDataset*>(
      GDALOpenEx(Columbus.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  EXPECT_NE(ds, nullptr);
  if (ds == nullptr) return out;
  for (auto& feature : ds->GetLayer(0)) {
    const OGRPolygon* p = feature->GetGeometryRef()->toPolygon();
    OGRPoint centroid;
    p->Centroid(&centroid);
    out.push_back({p->get_Area(), centroid.getY()});
  }
  GDALClose(ds);
  return out;
}

// A polygon's area on the ellipsoid in square km: the plane area of its
// degree cells scaled by the radii of curvature at its latitude.
double ellipsoidArea(const LayerPolygon& p) {
  const double a = 6378.137, e2 = 0.00669437999014;
  const double phi = p.centreY * M_PI / 180, w = 1 - e2 * std::sin(phi) * std::sin(phi);
  const double m = a * (1 - e2) / std::pow(w, 1.5), n = a / std::sqrt(w);
  return p.area * m * n * std::cos(phi) * (M_PI / 180) * (M_PI / 180);
}

std::vector<std::string> args(const TempDir& dir, std::vector<std::string> more) {
  std::vector<std::string> a{Columbus, "A:COLUMBUS", "--drive",
                             "A=" + dir.path().string()};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(Columbus, AreasAsOption125MeasuresThemMatchTheLayer) {
  const std::vector<LayerPolygon> layer = layerPolygons();
  ASSERT_EQ(layer.size(), 49u);
  // Taken as plane units the areas are the layer's own; projected from
  // longitude and latitude (as the format declares them) the ellipsoid's.
  for (bool plane : {true, false}) {
    SCOPED_TRACE(plane ? "plane" : "projected");
    TempDir dir;
    const CommandRun run =
        runCommand(true, args(dir, plane ? std::vector<std::string>{"--plane"}
                                         : std::vector<std::string>{}));
    ASSERT_EQ(run.status, 0) << run.complaint;
    const ImportedMap map(dir, "COLUMBUS");
    ASSERT_EQ(map.regions.count(), 49);
    EXPECT_NE(run.said.find("simplification: none needed"), std::string::npos)
        << run.said;
    const double f = map.coordinates.scaleFactor;
    for (int r = 1; r <= 49; ++r) {
      const LayerPolygon& p = layer[static_cast<std::size_t>(r - 1)];
      const double expected = plane ? p.area : ellipsoidArea(p);
      const double area = polygonMeasures(map.xs(r), map.ys(r)).area * f * f;
      EXPECT_NEAR(area, expected, expected * 0.01) << "region " << r;
      if (plane) {
        EXPECT_NEAR(area, expected, expected * 1e-5) << "region " << r;
      }
    }
  }
}

TEST(Columbus, TheReportedLargestAreaChangeIsTheLargest) {
  const std::vector<LayerPolygon> layer = layerPolygons();
  ASSERT_EQ(layer.size(), 49u);
  TempDir dir;
  const CommandRun run = runCommand(true, args(dir, {"--plane", "--points", "300"}));
  ASSERT_EQ(run.status, 0) << run.complaint;
  const std::string said = "the largest change of a region's area is ";
  const std::size_t at = run.said.find(said);
  ASSERT_NE(at, std::string::npos) << run.said;
  double percent = 0;
  int region = 0;
  ASSERT_EQ(std::sscanf(run.said.c_str() + at + said.size(), "%lf %% (region %d)",
                        &percent, &region),
            2);
  const ImportedMap map(dir, "COLUMBUS");
  double largest = 0;
  int where = 0;
  for (int r = 1; r <= 49; ++r) {
    const double before = layer[static_cast<std::size_t>(r - 1)].area;
    const double change =
        std::abs(polygonMeasures(map.xs(r), map.ys(r)).area - before) / before;
    if (change > largest) {
      largest = change;
      where = r;
    }
  }
  EXPECT_EQ(region, where);
  EXPECT_NEAR(percent, largest * 100, 0.01);
}

TEST(Columbus, Option125ShowsEveryRegionsAreaWithinOnePercent) {
  const std::vector<LayerPolygon> layer = layerPolygons();
  ASSERT_EQ(layer.size(), 49u);
  Harness h;
  openImportedColumbus(h);
  h.keys("5");  // centroids, perimeters and areas
  h.keys("y");
  std::vector<double> areas;  // the scale column, square km
  for (int page = 0; page < 4 && areas.size() < 49; ++page) {
    ASSERT_EQ(h.row(25), "Do you want to print the screen -- Y/N?") << h.screenText();
    for (int row = 8; row <= 23; ++row) {
      int region = 0;
      double perimeter = 0, perimeterScale = 0, area = 0, areaScale = 0;
      if (std::sscanf(h.row(row).c_str(), "%d %lf %lf %lf %lf", &region, &perimeter,
                      &perimeterScale, &area, &areaScale) == 5 &&
          region == static_cast<int>(areas.size()) + 1) {
        areas.push_back(areaScale);
      }
    }
    h.keys("N");
  }
  ASSERT_EQ(areas.size(), 49u) << h.screenText();
  for (std::size_t r = 0; r < 49; ++r) {
    const double expected = ellipsoidArea(layer[r]);
    EXPECT_NEAR(areas[r], expected, expected * 0.01) << "region " << r + 1;
  }
}

// The row of the results screen that starts with `name`.
std::string resultRow(const Harness& h, const std::string& name) {
  for (int r = 4; r <= 24; ++r) {
    if (h.row(r).rfind(name, 0) == 0) return h.row(r);
  }
  return "no row " + name + " in\n" + h.screenText();
}

TEST(Columbus, RegressionOfCrimeOnIncomeAndHousingValueGivesThePublishedFit) {
  Harness h;
  const CommandRun run =
      runCommand(true, {Columbus, "A:MAP", "--drive", "A=" + h.dir().string()});
  ASSERT_EQ(run.status, 0) << run.complaint;
  h.startAtMainMenu();
  h.keys("3");  // analysis menu
  h.keys("1");  // linear regression
  h.keys("A");
  h.line("MAP");
  h.keys(" ");
  h.line("9");  // CRIME, the ninth field
  h.keys("2");
  h.line("8");  // INC
  h.line("7");  // HOVAL
  h.keys("Y");
  h.keys("N");  // no exclusions
  ASSERT_EQ(h.row(1).substr(0, 29), "3.1       REGRESSION OF CRIME") << h.screenText();
  // Published: constant 68.6189611, INC -1.59731083 (se 0.33413076,
  // t -4.78049619), HOVAL -0.27393148 (se 0.10319868, t -2.65440864),
  // R-squared 0.55240404, adjusted 0.53294335, F 28.3856292, residual
  // sum of squares 6014.89274; shown to five digits.
  EXPECT_EQ(resultRow(h, "  Regression Constant"),
            "  Regression Constant (A) =686.19E-01");
  EXPECT_EQ(resultRow(h, "INC").substr(44), "-15.97E-01  334.13E-03  -47.80E-01");
  EXPECT_EQ(resultRow(h, "HOVAL").substr(44), "-27.39E-02  103.20E-03  -26.54E-01");
  EXPECT_EQ(resultRow(h, "  R-Square").substr(11, 10), "552.40E-03");
  EXPECT_EQ(resultRow(h, "  Adj R Sq").substr(11, 10), "532.94E-03");
  EXPECT_EQ(resultRow(h, "  Adj R Sq").substr(68), "283.86E-01");
  EXPECT_EQ(resultRow(h, "  Std Err").substr(44, 10), "601.49E+01");
  EXPECT_NE(resultRow(h, "  Number of Cases").find("= 49"), std::string::npos);
}

}  // namespace
}  // namespace kora::test
