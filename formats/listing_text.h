// The lines of flow's listing, defined once: flow writes them (its header,
// the result and the lines of -p, with either method) and the reader of the
// solvers' listings (formats/listing.h) takes them apart.
//
// Each line is given without its line feeds, in code page 437 as flow writes
// it under the C locale (the console converts its letters to UTF-8 under a
// UTF-8 locale), with the conversions of the values it prints; a writer puts the line
// feeds around it with join, so that the line and its empty lines still go
// out in one print. The reader matches the literal parts between the
// conversions (literal_part), so that a line and the reader's view of it
// cannot drift apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace formats::listing_text {

// --- the header, before the progress lines (with an empty line before the
// title and one after every line but the file's)

// The title of every run.
inline constexpr char title[] =
    "SOLUZIONE DEL PROBLEMA DI FLUSSO DI COSTO MINIMO SU GRAFO ORIENTATO.";
// The graph file's name, as the command line gives it (inserted as it is).
inline constexpr char file_line[] =
    "Elaborazione del file dati %s, il problema \x8a"
    " riconducibile";
// Under the file's line, the dense method's system: m equations in N
// unknowns ("sitema" as the program has always spelled it).
inline constexpr char system_size[] = "ad un sitema di %lld equazioni in %lld incognite.";
// Under the file's line with -r, the network: n nodes and p arcs.
inline constexpr char network_size[] = "ad una rete di %lld nodi e %lld archi.";
// The zero tolerance, as "%lg" prints it.
inline constexpr char epsilon[] = "Epsilon di macchina: %lg";
// With -r, when the scaled numbers do not fit in 64-bit integers: the width
// of the integers they are solved in, in bits.
inline constexpr char wide_note[] =
    "Calcolo in interi a %d bit: i dati scalati non stanno in interi a 64 bit.";

// --- the result (after an empty line)

// The title of the result, then one line per listed arc.
inline constexpr char result[] = "Risultato:";
// An arc "Arco (i,j)\t= v": its endpoints as the file numbers them and its
// flow v, with three decimals or more.
inline constexpr char arc_flow[] = "Arco (%d,%d)\t= %s";
// After an empty line, the cost of the listed flows, as a flow is written.
inline constexpr char cost[] = "Costo: %s";
// After another empty line, the dense method's pivots (the network method
// counts none).
inline constexpr char pivots[] = "Operazioni di pivot eseguite: %ld";

// --- the lines of -p, after the result: two groups, each after an empty line

// The title of the first group, then one line per node, 1 to n.
inline constexpr char potentials[] = "Potenziali dei nodi:";
// A node "Potenziale del nodo k\t= y": its number and its potential y.
inline constexpr char potential[] = "Potenziale del nodo %d\t= %s";
// The title of the second group with the dense method: the arcs off the
// final basis's tree.
inline constexpr char off_basis[] = "Archi fuori base:";
// The title of the second group with -r: the arcs whose reduced cost is not
// zero.
inline constexpr char nonzero_reduced_cost[] = "Archi con costo ridotto non nullo:";
// An arc of the second group "Arco (i,j)\tcosto ridotto r, B": its
// endpoints, its reduced cost r and the bound B it sits at, one of the three
// below (inserted, and converted with the line's own text).
inline constexpr char reduced_cost[] = "Arco (%d,%d)\tcosto ridotto %s, %s";
inline constexpr char at_zero[] = "a zero";
inline constexpr char at_lower_bound[] = "al limite inferiore";  // a DIMACS bound not zero
inline constexpr char at_capacity[] = "alla capacit\x85";
// In place of both groups, when the dense method's final basis forms no
// tree: the words before ": " open the line, the reason follows.
inline constexpr char no_potentials[] =
    "Potenziali non calcolabili: la base finale non forma un albero.";

// --- the proof of a graph without a feasible flow, after the failure's
// message (on standard output the cut, on standard error the sentence)

// The nodes of a cut, as the file numbers them (the dense method: node n for
// any endpoint above n), ascending, one blank apart (inserted as they are).
inline constexpr char cut_nodes[] = "Nodi del taglio: %s";
// The cut's net supply b(S) and what the arcs leaving it can carry, net of
// the lower bounds of those entering it, each as a flow is written.
inline constexpr char cut_reason[] =
    "flow: i nodi del taglio hanno un'offerta netta di %s, ma gli archi che ne escono portano "
    "al massimo %s (al netto dei limiti inferiori degli archi che vi entrano).";
// In place of a cut: the first arc whose capacity is below its lower bound,
// its number in the file, its endpoints, its capacity and its lower bound
// (the sentences on standard error keep to ASCII).
inline constexpr char inverted_arc[] =
    "flow: l'arco %llu (%d,%d) ha limite superiore %s, minore del suo limite inferiore %s.";
// The dense method's failure on a graph that has a feasible flow.
inline constexpr char dense_feasible[] =
    "flow: il grafo ha un flusso ammissibile, che il simplesso su rete (flow -r) trova.";

// --- working with the lines

// Whether ch may stand between a conversion's '%' and its letter (flags,
// width, precision, length).
consteval bool is_modifier(char ch) {
  constexpr std::string_view modifiers = "-+ #0123456789.*hlLqjzt";
  for (std::size_t k = 0; k < modifiers.size(); ++k) {
    if (modifiers[k] == ch) return true;
  }
  return false;
}

// The literal text of format between its conversions k and k + 1, k from 0:
// before the first one for 0, after the last one for the count of them
// ("Arco (", ",", ")\t= " and "" for "Arco (%d,%d)\t= %s"). Indexes, not
// find: GCC's build with the sanitizers takes the pointers that find compares
// for no constants.
consteval std::string_view literal_part(std::string_view format, int k) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (k-- == 0) return format.substr(start, i - start);
    for (++i; i < format.size() && is_modifier(format[i]);) ++i;
    start = i + 1;  // past the conversion's letter
  }
  if (k != 0) throw "the format has fewer conversions";
  return format.substr(start);
}

// A literal text of N - 1 bytes and its terminating zero.
template <std::size_t N>
struct joined_text {
  char text[N];
};

// The texts one after the other, as one literal text made at compile time:
// a line and the line feeds a writer puts around it.
template <std::size_t... N>
consteval joined_text<(N + ...) - sizeof...(N) + 1> join(const char (&... parts)[N]) {
  joined_text<(N + ...) - sizeof...(N) + 1> out{};
  char* at = out.text;
  ((at = std::copy_n(parts, N - 1, at)), ...);
  return out;
}

}  // namespace formats::listing_text
