#!/usr/bin/perl
# Writes a record database with Palm::PDB: palm_make.pl OUT NAME TYPE CREATOR
# APPINFO_HEX [RECORD_HEX ...]. Palm::PDB assigns the unique ids itself.
use strict;
use warnings;
use Palm::PDB;
use Palm::Raw;

my ($out, $name, $type, $creator, $appinfo, @records) = @ARGV;
my $pdb = Palm::Raw->new;
$pdb->{name} = $name;
$pdb->{type} = $type;
$pdb->{creator} = $creator;
$pdb->{appinfo} = pack("H*", $appinfo);
for my $hex (@records) {
  my $r = $pdb->append_Record;
  $r->{data} = pack("H*", $hex);
  $r->{category} = 0;
}
$pdb->Write($out);
