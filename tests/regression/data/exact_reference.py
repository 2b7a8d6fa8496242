#!/usr/bin/env python3
"""Exact least-squares reference for the regression accuracy tests.

The program holds every variable value in single precision, so the fit it
should reproduce is the one of the values as single-precision numbers, not of
the decimal texts. This script rounds each decimal text of a CSV to the
nearest IEEE single-precision value (ties to even, done exactly with
rationals), solves the normal equations exactly in rational arithmetic and
prints the coefficients, their standard errors, the residual standard
deviation, R-squared and the analysis of variance to 17 significant digits.

Usage: exact_reference.py [--decimal] FILE.csv   (first column y, the others
x1..xk). With --decimal the texts are taken exactly, without rounding; on the
NIST files this reproduces the certified values, which checks the script.
"""

import csv
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

getcontext().prec = 40


def round_to_single(value: Fraction) -> Fraction:
    """The IEEE single-precision number nearest to value (ties to even)."""
    if value == 0:
        return Fraction(0)
    sign = -1 if value < 0 else 1
    mag = abs(value)
    # exponent e with 2^e <= mag < 2^(e+1)
    e = mag.numerator.bit_length() - mag.denominator.bit_length()
    if Fraction(2) ** e > mag:
        e -= 1
    elif Fraction(2) ** (e + 1) <= mag:
        e += 1
    assert Fraction(2) ** e <= mag < Fraction(2) ** (e + 1)
    assert -126 <= e <= 127, "value outside the normal single-precision range"
    ulp = Fraction(2) ** (e - 23)
    q, r = divmod(mag, ulp)  # q is an integer, 0 <= r < ulp
    q = int(q)
    if r > ulp / 2 or (r == ulp / 2 and q % 2 == 1):
        q += 1
    return sign * q * ulp


def solve_exact(a, b):
    """Gauss-Jordan elimination in rationals; a is n x n, b has n entries."""
    n = len(a)
    m = [row[:] + [b[i]] for i, row in enumerate(a)]
    inv = [[Fraction(int(i == j)) for j in range(n)] for i in range(n)]
    for p in range(n):
        piv = next(r for r in range(p, n) if m[r][p] != 0)
        m[p], m[piv] = m[piv], m[p]
        inv[p], inv[piv] = inv[piv], inv[p]
        d = m[p][p]
        m[p] = [v / d for v in m[p]]
        inv[p] = [v / d for v in inv[p]]
        for r in range(n):
            if r != p and m[r][p] != 0:
                f = m[r][p]
                m[r] = [v - f * w for v, w in zip(m[r], m[p])]
                inv[r] = [v - f * w for v, w in zip(inv[r], inv[p])]
    return [m[i][n] for i in range(n)], inv


def sqrt_dec(value: Fraction) -> Decimal:
    return (Decimal(value.numerator) / Decimal(value.denominator)).sqrt()


def dec(value: Fraction) -> Decimal:
    return Decimal(value.numerator) / Decimal(value.denominator)


def main(path, keep_decimal):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))[1:]
    conv = Fraction if keep_decimal else (lambda t: round_to_single(Fraction(t)))
    ys = [conv(r[0]) for r in rows]
    xs = [[Fraction(1)] + [conv(v) for v in r[1:]] for r in rows]
    n, k = len(ys), len(xs[0])
    p = [[sum(x[a] * x[b] for x in xs) for b in range(k)] for a in range(k)]
    xty = [sum(x[a] * y for x, y in zip(xs, ys)) for a in range(k)]
    beta, q = solve_exact(p, xty)
    res = [y - sum(bc * xc for bc, xc in zip(beta, x)) for x, y in zip(xs, ys)]
    sse = sum(r * r for r in res)
    mean_y = sum(ys) / n
    sst = sum((y - mean_y) ** 2 for y in ys)
    mse = sse / (n - k)
    fmt = "{:.17g}"
    how = "taken exactly" if keep_decimal else "rounded to single precision"
    print(f"# {path}: n = {n}, k = {k}, inputs {how}")
    for a in range(k):
        print(f"B{a}    = " + fmt.format(dec(beta[a])))
        print(f"SE{a}   = " + fmt.format(sqrt_dec(q[a][a] * mse)))
    print("SEE   = " + fmt.format(sqrt_dec(mse)))
    print("R2    = " + fmt.format(dec(1 - sse / sst)))
    print("SSE   = " + fmt.format(dec(sse)))
    print("SSreg = " + fmt.format(dec(sst - sse)))
    print("F     = " + fmt.format(dec((sst - sse) / (k - 1) / mse)))


if __name__ == "__main__":
    args = sys.argv[1:]
    decimal_flag = "--decimal" in args
    main([a for a in args if a != "--decimal"][0], decimal_flag)
