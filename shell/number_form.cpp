#include "shell/number_form.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace kora {

namespace {

char* writeDigits(char* out, std::uint64_t n) {
  char tmp[20];
  char* p = tmp + sizeof tmp;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (p != tmp + sizeof tmp) {
    *out++ = *p++;
  }
  return out;
}

char* writeText(char* out, std::string_view text) {
  for (char c : text) {
    *out++ = c;
  }
  return out;
}

// Powers of ten and of five within the range of a 128-bit integer.
__extension__ typedef unsigned __int128 u128;  // a GCC and Clang extension
template <int Base, int Count>
struct Powers {
  u128 p[Count];
  constexpr Powers() : p{} {
    p[0] = 1;
    for (int i = 1; i < Count; ++i) {
      p[i] = p[i - 1] * Base;
    }
  }
};
constexpr Powers<10, 39> Pow10;
constexpr Powers<5, 55> Pow5;

// 16 significant digits of a positive, finite `a`, rounded to nearest with
// ties to even, into d[0..15]; `exponent` is the decimal exponent of d[0].
// Returns the count of digits without trailing zeros (at least 1).
//
// A double is m * 2^-p exactly, so a = m * 5^p / 10^p: when m * 5^p fits in
// 128 bits its decimal digits are those of a, and rounding them is integer
// work. That covers every single-precision value from about 5e-7 upwards
// (m has 24 bits) and most doubles with short fractions; other values take
// the slower correctly rounded library conversion.
int significantDigits(double a, char* d, int& exponent) {
  int binExp = 0;
  const double frac = std::frexp(a, &binExp);  // a = frac * 2^binExp, frac in [0.5, 1)
  auto m = static_cast<std::uint64_t>(std::ldexp(frac, 53));
  int p = 53 - binExp;
  const int zeros = std::countr_zero(m);
  m >>= zeros;
  p -= zeros;
  const int mBits = 64 - std::countl_zero(m);
  // 5^p takes p * log2(5) < p * 2.33 bits.
  if (p > 0 && p < 55 && mBits + (p * 233 + 99) / 100 <= 127) {
    const u128 n = m * Pow5.p[p];
    // Decimal digit count of n, from its bit length.
    const int bits = 128 - (static_cast<std::uint64_t>(n >> 64) != 0
                                ? std::countl_zero(static_cast<std::uint64_t>(n >> 64))
                                : 64 + std::countl_zero(static_cast<std::uint64_t>(n)));
    // n >= 2^(bits - 1), so this is low by at most one.
    int digits = (bits - 1) * 30103 / 100000 + 1;
    if (n >= Pow10.p[digits]) {
      ++digits;
    }
    exponent = digits - 1 - p;
    std::uint64_t q = 0;
    if (digits <= 16) {
      q = static_cast<std::uint64_t>(n) *
          static_cast<std::uint64_t>(Pow10.p[16 - digits]);
    } else {
      const u128 unit = Pow10.p[digits - 16];
      q = static_cast<std::uint64_t>(n / unit);
      const u128 rest = n - static_cast<u128>(q) * unit;
      const u128 half = unit / 2;
      if (rest > half || (rest == half && (q & 1) != 0)) {
        // Carrying into a seventeenth digit needs a value nearer to a power
        // of ten than doubles come; handled all the same.
        if (++q == static_cast<std::uint64_t>(Pow10.p[16])) {
          q /= 10;
          ++exponent;
        }
      }
    }
    for (int i = 15; i >= 0; --i) {
      d[i] = static_cast<char>('0' + q % 10);
      q /= 10;
    }
  } else {
    // "d.ddddddddddddddde+XX" (the exponent has two or three digits).
    char sci[32];
    const char* end =
        std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 15).ptr;
    exponent = 0;
    for (const char* c = sci + 19; c < end; ++c) {
      exponent = exponent * 10 + (*c - '0');
    }
    if (sci[18] == '-') {
      exponent = -exponent;
    }
    d[0] = sci[0];
    for (int i = 1; i < 16; ++i) {
      d[i] = sci[i + 1];
    }
  }
  int count = 16;
  while (count > 1 && d[count - 1] == '0') {
    --count;
  }
  return count;
}

// The number text: sign position and text, without the trailing space.
char* writeNumberText(char* out, double v) {
  if (std::isnan(v)) {
    return writeText(out, " NAN");
  }
  *out++ = v < 0 ? '-' : ' ';
  const double a = std::fabs(v);
  if (a < 1e16 && a == std::trunc(a)) {
    return writeDigits(out, static_cast<std::uint64_t>(a));
  }
  if (std::isinf(a)) {
    return writeText(out, "INF");
  }

  char d[16];
  int exponent = 0;
  const int count = significantDigits(a, d, exponent);

  if (a >= 0.1 && a < 1e16) {
    // Fixed notation. A value that is not whole is below 2^52, so the
    // exponent is -1 to 15.
    if (exponent < 0) {
      *out++ = '.';
      return writeText(out, std::string_view(d, static_cast<std::size_t>(count)));
    }
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) {
      *out++ = i < count ? d[i] : '0';
    }
    if (count > whole) {
      *out++ = '.';
      out = writeText(
          out, std::string_view(d + whole, static_cast<std::size_t>(count - whole)));
    }
    return out;
  }

  *out++ = d[0];
  if (count > 1) {
    *out++ = '.';
    out = writeText(out, std::string_view(d + 1, static_cast<std::size_t>(count - 1)));
  }
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  const int e = exponent < 0 ? -exponent : exponent;
  *out++ = static_cast<char>('0' + e / 100);
  *out++ = static_cast<char>('0' + e / 10 % 10);
  *out++ = static_cast<char>('0' + e % 10);
  return out;
}

}  // namespace

char* writeNumberForm(char* out, double v) {
  out = writeNumberText(out, v);
  *out++ = ' ';
  return out;
}

std::string numberForm(double v) {
  char buf[NumberFormMaxSize];
  return std::string(buf, writeNumberForm(buf, v));
}

std::string numberText(double v) {
  char buf[NumberFormMaxSize];
  return std::string(buf, writeNumberText(buf, v));
}

std::size_t scanNumber(std::string_view text, double& value) {
  value = 0;
  const std::size_t n = text.size();
  std::size_t i = 0;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  std::size_t intDigits = 0;
  std::size_t fracDigits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') {
    ++i;
    ++intDigits;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
      ++i;
      ++fracDigits;
    }
  }
  if (intDigits + fracDigits == 0) {
    return 0;
  }
  std::size_t end = i;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    std::size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      ++j;
    }
    if (j < n && text[j] >= '0' && text[j] <= '9') {
      while (j < n && text[j] >= '0' && text[j] <= '9') {
        ++j;
      }
      end = j;
    }
  }

  // from_chars takes no "+" (neither before the number nor, harmlessly,
  // anywhere else), so the sign is applied here.
  double magnitude = 0;
  const char* first = text.data() + mantissaStart;
  const char* last = text.data() + end;
  const auto res = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: tell the two apart by the
    // number's decimal magnitude (position of its first nonzero digit).
    long exponent = 0;
    std::size_t k = mantissaStart;
    long firstDigitPower = 0;
    bool seen = false;
    long power = static_cast<long>(intDigits) - 1;
    for (; k < end && text[k] != 'E' && text[k] != 'e'; ++k) {
      if (text[k] == '.') {
        continue;
      }
      if (!seen && text[k] != '0') {
        seen = true;
        firstDigitPower = power;
      }
      --power;
    }
    if (k < end) {
      // Clamp the exponent so that absurdly long exponents cannot overflow.
      ++k;
      bool expNegative = false;
      if (text[k] == '+' || text[k] == '-') {
        expNegative = text[k] == '-';
        ++k;
      }
      for (; k < end; ++k) {
        if (exponent < 100000) {
          exponent = exponent * 10 + (text[k] - '0');
        }
      }
      if (expNegative) {
        exponent = -exponent;
      }
    }
    magnitude = seen && firstDigitPower + exponent > 0
                    ? std::numeric_limits<double>::infinity()
                    : 0.0;
  }
  value = negative ? -magnitude : magnitude;
  return end;
}

}  // namespace kora
