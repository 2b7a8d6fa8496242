#include "shell/number_form.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// A single-precision value is m * 2^(b - 23) with m in [2^23, 2^24) and
// b its binary exponent. The quick path takes the values that are not whole
// with b from -39 to 22 (about 1.8e-12 to 8.4e6) and the whole ones below
// 2^24; the others are few in any file and take the double path.
constexpr int QuickLowestBinaryExponent = -39;
constexpr int QuickHighestBinaryExponent = 23;

// Per binary exponent b: the decimal exponent j of 2^b (the largest j with
// 10^j <= 2^b), the least m at which m * 2^(b - 23) reaches 10^(j + 1)
// (2^24 when no m does), and for each of the value's two possible decimal
// exponents E = j and j + 1 the factor 5^k * 2^(64 + k + b - 23), k = 15 - E.
// m times that factor is the value times 10^k in 64.64 fixed point,
// exactly: k is at most 27 and the exponent of 2 at least 28, so the factor
// is a whole number, and the value times 10^k is below 10^16, so the
// product fits in 128 bits.
struct QuickScaleTable {
  struct Entry {
    int exponent;
    std::uint32_t threshold;
    u128 factor[2];
  };
  static constexpr int Count = QuickHighestBinaryExponent - QuickLowestBinaryExponent + 1;
  Entry e[Count];
  constexpr QuickScaleTable() : e{} {
    for (int i = 0; i < Count; ++i) {
      const int b = QuickLowestBinaryExponent + i;
      int j = 0;
      if (b >= 0) {
        while (Pow10.p[j + 1] <= (u128{1} << b)) {
          ++j;
        }
      } else {
        // The largest j < 0 with 10^j <= 2^b, that is 2^-b <= 10^-j.
        j = -1;
        while (Pow10.p[-j] < (u128{1} << -b)) {
          --j;
        }
      }
      const int next = j + 1;
      u128 threshold = 0;
      if (next >= 0) {
        threshold = Pow10.p[next] << (23 - b);
      } else {
        const u128 whole = u128{1} << (23 - b);
        const u128 unit = Pow10.p[-next];
        threshold = (whole + unit - 1) / unit;
      }
      e[i].exponent = j;
      e[i].threshold = threshold >= (u128{1} << 24) ? (1u << 24)
                                                      : static_cast<std::uint32_t>(threshold);
      for (int up = 0; up < 2; ++up) {
        const int k = 15 - (j + up);
        e[i].factor[up] = Pow5.p[k] << (64 + k + b - 23);
      }
    }
  }
};
constexpr QuickScaleTable QuickScales;

// The 16 digits of a non-whole single-precision value on the quick path
// (m and b as above): q = m * 2^(b - 23) * 10^(15 - exponent), rounded to
// nearest with ties to even, from one multiply: the whole part of the
// fixed-point product is q before rounding, its fraction decides the
// rounding. No branch depends on the value's size.
struct SixteenDigits {
  std::uint64_t q;  // in [10^15, 10^16)
  int exponent;     // the decimal exponent of the first digit
  bool fixed;       // the value is 0.1 or more (fixed notation)
};

inline SixteenDigits roundedDigits(std::uint32_t m, int b) {
  const auto& entry = QuickScales.e[b - QuickLowestBinaryExponent];
  const int up = m >= entry.threshold ? 1 : 0;
  int exponent = entry.exponent + up;
  const bool fixed = exponent >= -1;
  const u128 scaled = m * entry.factor[up];
  // Adding just under a half, or a half when the whole part is odd, carries
  // into the whole part exactly when the rounding goes up.
  const std::uint64_t odd = static_cast<std::uint64_t>(scaled >> 64) & 1;
  std::uint64_t q =
      static_cast<std::uint64_t>((scaled + ((std::uint64_t{1} << 63) - 1 + odd)) >> 64);
  if (q == static_cast<std::uint64_t>(Pow10.p[16])) {
    // Rounded up to a seventeenth digit.
    q /= 10;
    ++exponent;
  }
  return {q, exponent, fixed};
}

// The eight decimal digits of n < 10^8, leading zeros included, as the
// values 0 to 9 in the bytes of a word, the first digit in the highest
// byte. Worked in the lanes of one register: n splits into two lanes of 4
// digits, each of those into two of 2, each of those into two of 1; a lane
// x becomes (x / d) * 2^w + x % d as x + (x / d) * (2^w - d), with x / d
// from a multiply and shift that divides exactly in range.
inline std::uint64_t eightDigitValues(std::uint32_t n) {
  std::uint64_t v = n + (n / 10000) * ((std::uint64_t{1} << 32) - 10000);
  const std::uint64_t hundreds = ((v * 10486) >> 20) & 0x0000007F0000007F;
  v += hundreds * ((1 << 16) - 100);
  const std::uint64_t tens = ((v * 103) >> 10) & 0x000F000F000F000F;
  return v + tens * ((1 << 8) - 10);
}

constexpr std::uint64_t ZeroDigits = 0x3030303030303030;  // "00000000"

// A word of digits with the first digit highest turned round: the first
// character in the lowest byte, the order of the text from the word's low
// end, in which the point is put in.
inline std::uint64_t firstInLowestByte(std::uint64_t w) {
  return __builtin_bswap64(w);  // a GCC and Clang builtin
}

// The bytes of `w` at out[0..8), its lowest byte first.
inline void storeWord(char* out, std::uint64_t w) {
  if constexpr (std::endian::native == std::endian::big) {
    w = __builtin_bswap64(w);
  }
  std::memcpy(out, &w, 8);
}

}  // namespace

char* writeNumberForm(char* out, double v) {
  out = writeNumberText(out, v);
  *out++ = ' ';
  return out;
}

// The text is built in registers, eight characters at a time, and stored in
// runs of fixed length; the end is then set back to the characters that
// count. The stores stay within the 24 characters of the longest form.
char* writeNumberForm(char* out, float v) {
  const auto bits = std::bit_cast<std::uint32_t>(v);
  const int b = static_cast<int>(bits >> 23 & 0xFF) - 127;
  if (b < QuickLowestBinaryExponent || b > QuickHighestBinaryExponent) {
    // Zero, subnormal, tiny, huge, infinite or not a number.
    return writeNumberForm(out, static_cast<double>(v));
  }
  *out++ = (bits >> 31) != 0 ? '-' : ' ';
  const std::uint32_t m = (bits & 0x7FFFFF) | 0x800000;
  // The bits of m below the binary point, moved to the top of a word less
  // its highest bit (m's bits from the point up go to that bit and beyond).
  if (((static_cast<std::uint64_t>(m) << (40 + b)) << 1) == 0) {
    // Whole, 1 to 2^24 (b from 0 to 23): its digits without leading zeros.
    const std::uint64_t digits = eightDigitValues(m >> (23 - b));
    const auto leading = static_cast<unsigned>(std::countl_zero(digits)) / 8;
    storeWord(out, firstInLowestByte((digits + ZeroDigits) << (8 * leading)));
    out += 8 - static_cast<int>(leading);
    *out++ = ' ';
    return out;
  }

  const SixteenDigits r = roundedDigits(m, b);
  const std::uint64_t high = eightDigitValues(static_cast<std::uint32_t>(r.q / 100000000));
  const std::uint64_t low = eightDigitValues(static_cast<std::uint32_t>(r.q % 100000000));
  // Digits up to the last that is not zero (the first never is).
  const int count =
      low != 0 ? 16 - static_cast<int>(static_cast<unsigned>(std::countr_zero(low)) / 8)
               : 8 - static_cast<int>(static_cast<unsigned>(std::countr_zero(high)) / 8);
  const std::uint64_t first = firstInLowestByte(high + ZeroDigits);
  const std::uint64_t second = firstInLowestByte(low + ZeroDigits);

  // A point after the first `point` digits: none before it for a value
  // from 0.1 to 1, the whole digits from 1 on (at most 7, the value being
  // below 2^23), one in the exponent form. It falls in the first word, so
  // the 17 characters are that word with the point put in, the second word
  // moved up by one, and the last digit.
  const int point = r.fixed ? r.exponent + 1 : 1;
  const std::uint64_t before = (std::uint64_t{1} << (8 * point)) - 1;
  storeWord(out, (first & before) | (std::uint64_t{'.'} << (8 * point)) |
                     ((first & ~before) << 8));
  storeWord(out + 8, (second << 8) | (first >> 56));
  out[16] = static_cast<char>(second >> 56);
  out += count > point ? count + 1 : point;
  if (!r.fixed) {
    *out++ = 'E';
    *out++ = r.exponent < 0 ? '-' : '+';
    const int e = r.exponent < 0 ? -r.exponent : r.exponent;
    *out++ = static_cast<char>('0' + e / 100);
    *out++ = static_cast<char>('0' + e / 10 % 10);
    *out++ = static_cast<char>('0' + e % 10);
  }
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
