/* What musl's maths takes from its own <features.h> (forced ahead of each
   of its files, as its own <math.h> would include it): on Windows there is no
   symbol visibility to hide its helpers with (a static program exports
   nothing). */
#pragma once
#define hidden
