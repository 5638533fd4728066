#include "Bands.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Continued fraction of the regularized incomplete beta function (modified Lentz).
double betaFraction(double a, double b, double x) {
    constexpr double kTiny = 1e-300;
    constexpr double kEpsilon = 1e-15;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    d = 1.0 / (std::fabs(d) < kTiny ? kTiny : d);
    double h = d;
    for (int m = 1; m <= 400; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
        d = 1.0 + aa * d;
        d = 1.0 / (std::fabs(d) < kTiny ? kTiny : d);
        c = 1.0 + aa / (std::fabs(c) < kTiny ? kTiny : c);
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
        d = 1.0 + aa * d;
        d = 1.0 / (std::fabs(d) < kTiny ? kTiny : d);
        c = 1.0 + aa / (std::fabs(c) < kTiny ? kTiny : c);
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1.0) < kEpsilon) {
            break;
        }
    }
    return h;
}

// I_x(a, b).
double incompleteBeta(double a, double b, double x) {
    if (x <= 0.0) {
        return 0.0;
    }
    if (x >= 1.0) {
        return 1.0;
    }
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0)) {
        return front * betaFraction(a, b, x) / a;
    }
    return 1.0 - front * betaFraction(b, a, 1.0 - x) / b;
}

// P(|T| > t) for Student's t with dof degrees of freedom.
double studentTwoSidedTail(double t, double dof) {
    return incompleteBeta(dof / 2.0, 0.5, dof / (dof + t * t));
}

}  // namespace

double studentT99(int64_t dof) {
    if (dof > 1000000) {
        return kZ99;
    }
    const double nu = static_cast<double>(std::max<int64_t>(dof, 1));
    // The tail falls as t grows: bisect for P(|T| > t) = 0.01 between the normal quantile
    // (always below) and a bound above (63.66 at one degree of freedom).
    double low = kZ99;
    double high = 64.0;
    for (int i = 0; i < 200 && high - low > 1e-12; ++i) {
        const double mid = 0.5 * (low + high);
        if (studentTwoSidedTail(mid, nu) > 0.01) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return 0.5 * (low + high);
}

double bandHalfWidth99(double errorSquares, uint64_t units) {
    if (units < 2) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double n = static_cast<double>(units);
    return studentT99(static_cast<int64_t>(units) - 1) *
           std::sqrt(n / (n - 1.0) * std::max(errorSquares, 0.0));
}

bool RatioBand::hasBand() const {
    return std::isfinite(halfWidth99);
}

void RatioSums::add(uint64_t unitStaked, uint64_t unitWon) {
    if (unitStaked == 0) {
        return;
    }
    const Uint128 s = unitStaked;
    const Uint128 w = unitWon;
    units += 1;
    staked += s;
    won += w;
    stakedSquares += s * s;
    wonSquares += w * w;
    products += s * w;
}

void RatioSums::merge(const RatioSums& o) {
    units += o.units;
    staked += o.staked;
    won += o.won;
    stakedSquares += o.stakedSquares;
    wonSquares += o.wonSquares;
    products += o.products;
}

bool RatioSums::operator==(const RatioSums& o) const {
    return units == o.units && staked == o.staked && won == o.won && stakedSquares == o.stakedSquares &&
           wonSquares == o.wonSquares && products == o.products;
}

RatioBand RatioSums::band() const {
    RatioBand band;
    band.units = units;
    if (staked == 0) {
        return band;
    }
    const long double s = static_cast<long double>(staked);
    const long double r = static_cast<long double>(won) / s;
    band.ratio = static_cast<double>(r);
    if (units < 2) {
        return band;
    }
    // sum of (won_i - R staked_i)^2, expanded over the exact sums; the terms nearly cancel when
    // every unit returns about R, which the 64-bit mantissa of long double leaves accurate to
    // far below the band's own uncertainty.
    const long double residual = static_cast<long double>(wonSquares) -
                                 2.0L * r * static_cast<long double>(products) +
                                 r * r * static_cast<long double>(stakedSquares);
    band.halfWidth99 = bandHalfWidth99(static_cast<double>(std::max(residual, 0.0L) / (s * s)), units);
    return band;
}

}  // namespace sim
