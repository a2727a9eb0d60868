#!/usr/bin/perl
# Writes a handheld-forms table database with Palm::PDB, independently of
# our own writers: palm_table.pl SPEC OUT.
#
# SPEC is UTF-8 text, one item a line, fields separated by tabs:
#   name    <database name>
#   creator <four characters>
#   field   <name> <letter C|F|L> <width> <decimals>
#   record  <attribute byte in hex> <cell>...   (one cell per field)
# A cell "\N" is an empty field. Texts go to the handheld in Windows-1252.
# The application-info block is the table's TABLE_INFO: 'LFTB', version
# 0x0210, the field count and one 44-byte entry per field.
use strict;
use warnings;
use Encode qw(encode decode);
use Palm::PDB;
use Palm::Raw;

my ($layout, $out) = @ARGV;
open(my $in, '<:raw', $layout) or die "$layout: $!";
my ($name, $creator, @fields, @records);
while (my $line = <$in>) {
  chomp $line;
  next if $line eq '';
  my ($what, @rest) = split /\t/, decode('UTF-8', $line), -1;
  if ($what eq 'name') { $name = $rest[0]; }
  elsif ($what eq 'creator') { $creator = $rest[0]; }
  elsif ($what eq 'field') { push @fields, [@rest]; }
  elsif ($what eq 'record') { push @records, [@rest]; }
  else { die "unknown line: $line"; }
}

sub field {
  my ($bytes) = @_;
  my $l = length $bytes;
  return $l < 255 ? pack('C', $l) . $bytes : pack('C n', 0xFF, $l) . $bytes;
}

sub cell {
  my ($letter, $value) = @_;
  return pack('C', 0) if $value eq '\N';
  return field(encode('cp1252', $value) . "\0") if $letter eq 'C';
  return field(pack('d>', $value)) if $letter eq 'F';
  return field($value) if $letter eq 'L';
  die "unknown letter $letter";
}

my $pdb = Palm::Raw->new;
$pdb->{name} = $name;
$pdb->{type} = 'TABL';
$pdb->{creator} = $creator;
my $info = pack('a4 n x6 n x8 N x8', 'LFTB', 0x0210, scalar(@fields), 0);
for my $f (@fields) {
  my ($fname, $letter, $width, $decimals) = @$f;
  $info .= pack('a32 n a1 C n x6', $fname, $width, $letter, $decimals, 0);
}
$pdb->{appinfo} = $info;
for my $r (@records) {
  my ($attr, @cells) = @$r;
  die "record of " . scalar(@cells) . " cells for " . scalar(@fields) . " fields" if @cells != @fields;
  my $rec = $pdb->append_Record;
  $rec->{category} = 0;
  $rec->{attributes}{Delete} = 1 if hex($attr) & 0x80;
  $rec->{data} = join('', map { cell($fields[$_][1], $cells[$_]) } 0 .. $#cells);
}
$pdb->Write($out);
