// Formats that must not compile, one a case (-DMISUSE=n); case 0 compiles,
// which shows the other cases fail for the format and nothing else.
#include "console/console.h"

namespace meldrok {

void misuse(Console& console) {
#if MISUSE == 0
  console.print("{4.1} {2}\n", Real(1), 2);
#elif MISUSE == 1
  console.print("{4.1}\n");  // a placeholder with no argument
#elif MISUSE == 2
  console.print("{4.1}\n", 1);  // an integer for a real
#elif MISUSE == 3
  console.print("{2}\n", Real(1));  // a real for an integer
#elif MISUSE == 4
  console.print("{4.1}\n", Real(1), Real(2));  // an argument left over
#elif MISUSE == 5
  console.print("{x}\n");  // not a placeholder
#elif MISUSE == 6
  console.print("}\n");  // a lone brace
#elif MISUSE == 7
  console.print("{4.}\n", Real(1));  // decimals missing
#elif MISUSE == 8
  console.print("{123}\n", 1);  // a width of three digits
#endif
}

}  // namespace meldrok
